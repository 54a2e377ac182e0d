#include "menus/ShopMoreCurrency.h"

#include "platform/reflect/TypeRegistry.h"

void ShopMoreCurrency::Awake() {
  Instance = this;
}

void ShopMoreCurrency::ShowMoreGems(int missing) {
  missing_gems = missing;
  ++shown;
}

PT_REGISTER_COMPONENT(ShopMoreCurrency, Behaviour);
