#include "menus/RestorePurchasesLogic.h"

#include "core/UIManager.h"
#include "platform/locale/Localization.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/Text.h"
#include "sound/AudioManager.h"

void RestorePurchasesLogic::Awake() {
  Instance = this;
  if (Text* info = text_restore_info.get()) loc_string = info->GetComponent<LocalizedText>();
}

void RestorePurchasesLogic::ShowInfo(const char* term) {
  UIManager::ShowUI(UIManager::id::RestoreResult);
  // The notice keeps following language changes when its label has a localiser.
  if (LocalizedText* loc = loc_string.get()) {
    loc->SetTerm(term);
  } else if (Text* info = text_restore_info.get()) {
    info->text = Localization::Get(term);
  }
}

void RestorePurchasesLogic::RestorePurcahses() {
  if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayInterface(3);
  ShowInfo("restore_auto");
}

void RestorePurchasesLogic::RestoreResultLeftTimer() {
  UIManager::HideUI(UIManager::id::Overlay);
  ShowInfo("restore_fail");
}

void RestorePurchasesLogic::CloseRestoreResult() {
  if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayInterface(3);
  UIManager::HideUI(UIManager::id::RestoreResult);
}

void RestorePurchasesLogic::Reflect(TypeInfo<RestorePurchasesLogic>& t) {
  t.Field("text_restore_info", &RestorePurchasesLogic::text_restore_info)
      .Method("RestorePurcahses", &RestorePurchasesLogic::RestorePurcahses)
      .Method("RestoreResultLeftTimer", &RestorePurchasesLogic::RestoreResultLeftTimer)
      .Method("CloseRestoreResult", &RestorePurchasesLogic::CloseRestoreResult);
}

PT_REGISTER_COMPONENT(RestorePurchasesLogic, Behaviour);
