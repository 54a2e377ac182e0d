#include "menus/MenuSettings.h"

#include "platform/reflect/TypeRegistry.h"

void MenuSettings::Awake() {
  Instance = this;
}

void MenuSettings::UpdateSettings() {
  ++updates;
}

PT_REGISTER_COMPONENT(MenuSettings, Behaviour);
