#include "level/HelpLogic.h"

#include "platform/reflect/TypeRegistry.h"

void HelpLogic::Awake() {
  Instance = this;
}

void HelpLogic::Show() {
  ++offers;
}

void HelpLogic::TrackHelp() {
  ++tracked;
}

PT_REGISTER_COMPONENT(HelpLogic, Behaviour);
