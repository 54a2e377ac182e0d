#include "economy/GameResults.h"

#include "input/ControlManager.h"
#include "platform/reflect/TypeRegistry.h"

void GameResults::Awake() {
  Instance = this;
}

void GameResults::ShowResults(bool) {
  ++shown;
}

PT_REGISTER_COMPONENT(GameResults, Behaviour);
