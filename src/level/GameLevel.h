#pragma once
// The level stage: loads a level resource under the stage and drives the pusher and the hand.
// For now it reports a loaded level on the next frame with `things_in_level` things; the
// stage itself comes with level play.

#include <functional>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

template <typename T>
class TypeInfo;

class GameLevel : public Behaviour {
 public:
  static inline Ref<GameLevel> Instance;

  int things_in_level = 1;
  bool isRunning = false;
  bool isPaused = false;
  bool inputStopped = false;

  void Awake() override;
  void LoadGameLevel(std::function<void()> onLoaded);
  void Begin();
  void StopInput();
  void Pause();

  static void Reflect(TypeInfo<GameLevel>& t);

 private:
  void LevelLoaded();
  std::function<void()> onLoaded_;
};
