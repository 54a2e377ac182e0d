#include "level/GameLevel.h"

#include "core/SessionData.h"
#include "platform/reflect/TypeRegistry.h"

void GameLevel::Awake() {
  Instance = this;
}

void GameLevel::LoadGameLevel(std::function<void()> onLoaded) {
  onLoaded_ = std::move(onLoaded);
  isRunning = false;
  isPaused = false;
  inputStopped = false;
  // Level resources load asynchronously: the callback always comes on a later frame.
  Invoke("LevelLoaded", 0.0f);
}

void GameLevel::LevelLoaded() {
  if (SessionData::data) SessionData::data->ThingsTotal = things_in_level;
  if (onLoaded_) onLoaded_();
}

void GameLevel::Begin() {
  isRunning = true;
}

void GameLevel::StopInput() {
  inputStopped = true;
}

void GameLevel::Pause() {
  isPaused = true;
}

void GameLevel::Reflect(TypeInfo<GameLevel>& t) {
  t.Field("things_in_level", &GameLevel::things_in_level)
      .Method("LevelLoaded", &GameLevel::LevelLoaded);
}

PT_REGISTER_COMPONENT(GameLevel, Behaviour);
