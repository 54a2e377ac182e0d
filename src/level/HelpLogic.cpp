#include "level/HelpLogic.h"

#include "platform/reflect/TypeRegistry.h"

void HelpLogic::Awake() {
  Instance = this;
}

void HelpLogic::Show() {
  ++offers;
}

PT_REGISTER_COMPONENT(HelpLogic, Behaviour);
