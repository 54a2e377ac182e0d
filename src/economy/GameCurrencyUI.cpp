/*
 * Writes the coin and gem amounts on the overlay's labels and replays their animation at each
 * update. The versions without an argument read the balance from the save data and pass it to the
 * versions that take a value, which a running count can call directly with amounts in between.
 */
#include "economy/GameCurrencyUI.h"

#include "core/UIManager.h"
#include "economy/NumberFormat.h"
#include "menus/ScreenKit.h"
#include "platform/anim/Animator.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"
#include "save/DataCurrency.h"
#include "save/DataUser.h"

namespace {

// Rewrites the label in place: counters change with every coin, and the label's own storage
// is reused.
void ShowAmount(Text& label, int value, const char* icon) {
  // A value of 1500 with the coin icon becomes "1 500<sprite=0>".
  label.text.clear();
  NumberFormat::AppendPrice(label.text, value);
  label.text += icon;
}

}  // namespace

void GameCurrencyUI::Awake() {
  Instance = this;
  // The label sits on the same object as its animator, so the scene has to set only the two
  // animators.
  if (anim_coins) text_coins = anim_coins->GetComponent<Text>();
  if (anim_gems) text_gems = anim_gems->GetComponent<Text>();
}

void GameCurrencyUI::ShowCurrency() {
  UIManager::ShowUI(UIManager::id::GameCurrencyUI);
}

void GameCurrencyUI::HideCurrency() {
  UIManager::HideUI(UIManager::id::GameCurrencyUI);
}

void GameCurrencyUI::UpdateCoins() {
  const DataUser* user = DataUser::data.get();
  const DataCurrency* currency = DataCurrency::data.get();
  // Without save data, or with a skin outside the stored grid, the label keeps its last amount.
  if (user == nullptr || currency == nullptr ||
      !currency->coins.Contains(user->coin_type, user->coin_id))
    return;
  UpdateCoins(currency->coins.At(user->coin_type, user->coin_id));
}

void GameCurrencyUI::UpdateCoins(int value) {
  PlayFromStart(anim_coins, "show3");
  if (Text* label = text_coins.get()) ShowAmount(*label, value, "<sprite=0>");
}

void GameCurrencyUI::UpdateGems() {
  if (const DataCurrency* currency = DataCurrency::data.get()) UpdateGems(currency->gems);
}

void GameCurrencyUI::UpdateGems(int value) {
  PlayFromStart(anim_gems, "show3");
  if (Text* label = text_gems.get()) ShowAmount(*label, value, "<sprite=1>");
}

void GameCurrencyUI::Reflect(TypeInfo<GameCurrencyUI>& t) {
  t.Field("anim_coins", &GameCurrencyUI::anim_coins).Field("anim_gems", &GameCurrencyUI::anim_gems);
}

PT_REGISTER_COMPONENT(GameCurrencyUI, Behaviour);
