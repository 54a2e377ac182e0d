/*
 * Runs the window that tells the player how much of a currency is missing and offers packs of it.
 * Gem and coin requests share one opening routine, which fills the header and switches on the
 * matching pack group. The pack labels are collected once on waking, and each price refresh writes
 * into those same labels. Purchases are handed to the shop, so nothing is bought or paid out here.
 */
#include "menus/ShopMoreCurrency.h"

#include <string>

#include "controls/ControlManager.h"
#include "core/UIManager.h"
#include "menus/ScreenKit.h"
#include "menus/ShopMenu.h"
#include "platform/locale/Localization.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "sound/AudioManager.h"

void ShopMoreCurrency::Awake() {
  Instance = this;
  // The button lists must be filled before this runs, because the labels are gathered only here
  // and later price refreshes reuse them.
  text_coins = ShopMenu::CollectPackLabels(but_coins, ShopMenu::CoinsPacks);
  text_gems = ShopMenu::CollectPackLabels(but_gems, ShopMenu::GemsPacks);
}

std::string ShopMoreCurrency::HeaderText(const char* term, int missing, int sprite) {
  // The minus is literal text, so the amount is expected to be positive: 250 reads as -250,
  // followed by the icon.
  return Localization::Get(term) + " <color=red>-" + std::to_string(missing) +
         "<sprite=" + std::to_string(sprite) + ">";
}

void ShopMoreCurrency::Open(bool gems, int missing) {
  if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayNoCurrency();
  if (ControlManager* control = ControlManager::Instance.get()) control->PauseInput(0.25f);
  isActive = true;
  ++shown;
  UIManager::ShowUI(UIManager::id::ShopMoreCurrency);
  SetText(text_header,
          gems ? HeaderText("no_gems", missing, 1) : HeaderText("no_coins", missing, 0));
  // Both groups are set on each opening, since the window may last have shown the other currency.
  SetActive(obj_more_gems, gems);
  SetActive(obj_more_coins, !gems);
}

void ShopMoreCurrency::ShowMoreGems(int missing) {
  missing_gems = missing;
  Open(true, missing);
}

void ShopMoreCurrency::ShowMoreCoins(int missing) {
  Open(false, missing);
}

void ShopMoreCurrency::CloseMoreCurrency() {
  PlayInterface(InterfaceSound::select);
  HideMoreCurrency();
}

void ShopMoreCurrency::HideMoreCurrency() {
  // A second call does nothing, so HideUI runs only after Open has shown the window.
  if (!isActive) return;
  isActive = false;
  UIManager::HideUI(UIManager::id::ShopMoreCurrency);
}

void ShopMoreCurrency::PurchaseCoinsPack(int id) {
  if (ShopMenu* shop = ShopMenu::Instance.get()) shop->PurchaseCoinsPack(id);
}

void ShopMoreCurrency::PurchaseGemsPack(int id) {
  if (ShopMenu* shop = ShopMenu::Instance.get()) shop->PurchaseGemsPack(id);
}

void ShopMoreCurrency::RefreshMoreCurrency(bool result) {
  // Without a store result the three packs of each currency show a dash and their buttons are
  // disabled.
  const std::vector<std::string> none(3, "-");
  ShopMenu::ShowPackPrices(text_coins, but_coins, result ? ShopMenu::CoinsPrices : none, result);
  ShopMenu::ShowPackPrices(text_gems, but_gems, result ? ShopMenu::GemsPrices : none, result);
}

void ShopMoreCurrency::Reflect(TypeInfo<ShopMoreCurrency>& t) {
  t.Field("text_header", &ShopMoreCurrency::text_header)
      .Field("but_coins", &ShopMoreCurrency::but_coins)
      .Field("but_gems", &ShopMoreCurrency::but_gems)
      .Field("obj_more_coins", &ShopMoreCurrency::obj_more_coins)
      .Field("obj_more_gems", &ShopMoreCurrency::obj_more_gems)
      .Method("ShowMoreGems", &ShopMoreCurrency::ShowMoreGems)
      .Method("ShowMoreCoins", &ShopMoreCurrency::ShowMoreCoins)
      .Method("CloseMoreCurrency", &ShopMoreCurrency::CloseMoreCurrency)
      .Method("PurchaseCoinsPack", &ShopMoreCurrency::PurchaseCoinsPack)
      .Method("PurchaseGemsPack", &ShopMoreCurrency::PurchaseGemsPack);
}

PT_REGISTER_COMPONENT(ShopMoreCurrency, Behaviour);
