#include "menus/IngameHUD.h"

#include "core/IngameLogic.h"
#include "core/UIManager.h"
#include "menus/ScreenKit.h"
#include "platform/reflect/TypeRegistry.h"
#include "sound/AudioManager.h"

void IngameHUD::SelectMenu() {
  PlayInterface(InterfaceSound::close);
  IngameLogic* logic = IngameLogic::Instance.get();
  if (logic == nullptr || logic->isFinished) return;
  logic->BackToMenu();
  // Nothing else hides this screen on the way back, and the menu's settings gear stands under
  // this button: left shown, it would take every tap meant for the gear.
  UIManager::HideUI(UIManager::id::IngameHUD);
}

void IngameHUD::Reflect(TypeInfo<IngameHUD>& t) {
  t.Method("SelectMenu", &IngameHUD::SelectMenu);
}

PT_REGISTER_COMPONENT(IngameHUD, Behaviour);
