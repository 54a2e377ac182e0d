#pragma once
// The state of this run of the game and of the level being played. Nothing here is saved.
// The scene holds one; a second one removes itself.

#include "core/SafeValue.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class SessionData : public Behaviour {
 public:
  enum class LvlType { simple = 0, bonus = 1 };

  static inline Ref<SessionData> data;

  bool first_launch = false;
  bool NewThing = false;
  bool IsFinished = false;
  SafeValue<int> show_help = 0;
  SafeValue<int> UsedCoins = 0;
  SafeValue<int> CatchGems = 0;
  SafeValue<int> RewardCoins = 0;
  SafeValue<int> RewardGems = 0;
  int TempCountry = 0;
  SafeValue<int> CurThing = 0;
  SafeValue<int> ThingsDone = 0;
  SafeValue<int> ThingsTotal = 0;
  SafeValue<int> ThingsLoosed = 0;
  SafeValue<int> Fails = 0;
  LvlType LevelType = LvlType::simple;
  bool isTabScreen = false;

  void Awake() override;
};
