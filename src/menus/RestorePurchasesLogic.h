#pragma once
// The restore-purchases notice opened from the settings: purchases come back by themselves
// from the store, so it says so; a restore that timed out says it failed.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class LocalizedText;
class Text;
template <typename T>
class TypeInfo;

class RestorePurchasesLogic : public Behaviour {
 public:
  static inline Ref<RestorePurchasesLogic> Instance;

  Ref<Text> text_restore_info;
  Ref<LocalizedText> loc_string;

  void Awake() override;
  void RestorePurcahses();
  void RestoreResultLeftTimer();
  void CloseRestoreResult();

  static void Reflect(TypeInfo<RestorePurchasesLogic>& t);

 private:
  void ShowInfo(const char* term);
};
