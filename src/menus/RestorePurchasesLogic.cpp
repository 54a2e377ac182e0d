/*
 * Shows the restore result screen with one of two terms on its single label. A restore request
 * leads to the automatic-restore text and a timeout to the failure text; closing hides that same
 * screen.
 */
#include "menus/RestorePurchasesLogic.h"

#include "core/UIManager.h"
#include "menus/ScreenKit.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/Text.h"
#include "sound/AudioManager.h"

void RestorePurchasesLogic::Awake() {
  Instance = this;
  // Looked up once from the label's own object; loc_string stays unset when the scene gave no
  // label.
  if (Text* info = text_restore_info.get()) loc_string = info->GetComponent<LocalizedText>();
}

void RestorePurchasesLogic::ShowInfo(const char* term) {
  UIManager::ShowUI(UIManager::id::RestoreResult);
  SetTerm(text_restore_info, term);
}

void RestorePurchasesLogic::RestorePurcahses() {
  PlayInterface(InterfaceSound::select);
  ShowInfo("restore_auto");
}

void RestorePurchasesLogic::RestoreResultLeftTimer() {
  // The overlay has to be taken away here, as CloseRestoreResult hides only the result screen and
  // would leave it up.
  UIManager::HideUI(UIManager::id::Overlay);
  ShowInfo("restore_fail");
}

void RestorePurchasesLogic::CloseRestoreResult() {
  PlayInterface(InterfaceSound::select);
  UIManager::HideUI(UIManager::id::RestoreResult);
}

void RestorePurchasesLogic::Reflect(TypeInfo<RestorePurchasesLogic>& t) {
  t.Field("text_restore_info", &RestorePurchasesLogic::text_restore_info)
      .Method("RestorePurcahses", &RestorePurchasesLogic::RestorePurcahses)
      .Method("RestoreResultLeftTimer", &RestorePurchasesLogic::RestoreResultLeftTimer)
      .Method("CloseRestoreResult", &RestorePurchasesLogic::CloseRestoreResult);
}

PT_REGISTER_COMPONENT(RestorePurchasesLogic, Behaviour);
