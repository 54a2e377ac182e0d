#pragma once
// The "more currency" dialog of the shop. For now it remembers what was missing; the dialog
// comes with the shop.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class ShopMoreCurrency : public Behaviour {
 public:
  static inline Ref<ShopMoreCurrency> Instance;
  int missing_gems = 0;
  int shown = 0;

  void Awake() override;
  void ShowMoreGems(int missing);
};
