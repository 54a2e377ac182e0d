#pragma once
// The game's start-up and the road between menu and level: loads the rooms, prepares the main
// menu (simple or bonus level next, the bonus coin skin) and prepares a level (which thing,
// the coin pool, the level resource).

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

template <typename T>
class TypeInfo;

class CoreManager : public Behaviour {
 public:
  static inline Ref<CoreManager> Instance;

  void Awake() override;
  void Start() override;

  void LoadGame();
  void LoadRoom();
  void PrepareMenu();
  void PrepareLevel();
  void onPrepareLevelDone();
  // No level could be loaded: back to the menu rather than a loading screen for ever.
  void onPrepareLevelFailed();

  static void Reflect(TypeInfo<CoreManager>& t);

 private:
  void ChooseThing();
};
