/*
 * Handles the back-to-menu control: it plays an interface sound, then has IngameLogic return to
 * the menu, skipping either step if its manager is absent.
 */
#include "menus/IngameHUD.h"

#include "audio/AudioManager.h"
#include "core/IngameLogic.h"
#include "platform/reflect/TypeRegistry.h"

void IngameHUD::SelectMenu() {
  if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayInterface(2);
  if (IngameLogic* logic = IngameLogic::Instance.get()) logic->BackToMenu();
}

void IngameHUD::Reflect(TypeInfo<IngameHUD>& t) {
  t.Method("SelectMenu", &IngameHUD::SelectMenu);
}

PT_REGISTER_COMPONENT(IngameHUD, Behaviour);
