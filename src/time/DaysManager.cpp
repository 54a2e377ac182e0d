#include "time/DaysManager.h"

#include "platform/reflect/TypeRegistry.h"

void DaysManager::Awake() {
  Instance = this;
}

void DaysManager::TryUpdateDays() {
  ++updates;
}

PT_REGISTER_COMPONENT(DaysManager, Behaviour);
