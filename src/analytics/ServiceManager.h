#pragma once
// Turns the level life cycle, reward offers and a few in-game moments into analytics events
// for the publisher layer. It keeps no state: every call reads the stores as they are.

#include <string>
#include <vector>

#include "core/StaticData.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "publisher/PublisherSdk.h"

class ServiceManager : public Behaviour {
 public:
  static inline Ref<ServiceManager> Instance;

  std::vector<PublisherSdk::AnalyticsProvider> GA;

  void Awake() override;

  void GameStart();
  void GameFinish();
  void GameCancel();
  void GameCustom(const std::string& event_data);
  void RewardAnalytic(StaticData::rewardType rw_type, bool isDone = true);

  // Zero-padded decimal with at least `digits` digits (3 → "03" for two).
  static std::string Padded(int value, int digits);

 private:
  // "Progress:Room03:<phase>Thing00017" for the current room.
  static std::string ProgressEvent(const char* phase);
  static PublisherSdk::EventProperties LevelProperties();
  static std::string LevelNumber();
  static float Score();
};
