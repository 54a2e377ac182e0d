/*
 * Changes the coin and gem balances in the save data and has the on-screen counter catch up
 * afterwards. An add or deduct copies the old balance to the cur field, works out the end value
 * and the step, stores the end value and starts a repeating HUD method, which AddCoins does only
 * for the skin in use. The HUD methods work on the counter fields and the overlay alone, so the
 * stored balance does not wait for the count to finish. Coins and gems have separate fields, so
 * both can count at once.
 */
#include "economy/CurrencyManager.h"

#include "core/Counts.h"
#include "economy/GameCurrencyUI.h"
#include "menus/ShopMoreCurrency.h"
#include "platform/base/Debug.h"
#include "platform/reflect/TypeRegistry.h"
#include "save/DataCurrency.h"
#include "save/DataUser.h"
#include "sound/AudioManager.h"

void CurrencyManager::Awake() {
  Instance = this;
}

// With updateHUD at 0.05, a change of 100 gives a step of 5, so 20 ticks of 0.05 seconds. A change
// of 10 gives 0.5, which is cut to 0 and becomes 1, as a step of 0 would never reach the end.
int CurrencyManager::StepFor(int count) const {
  const int step = static_cast<int>(static_cast<float>(count) * updateHUD);
  return step == 0 ? 1 : step;
}

// The pointer leads into the save data itself, so callers write the new balance through it.
int* CurrencyManager::Coins(int type, int id) {
  DataCurrency* currency = DataCurrency::data.get();
  if (currency == nullptr) return nullptr;
  if (!currency->coins.Contains(type, id)) {
    Debug::LogWarning("CurrencyManager: no coin balance for skin [", type, ", ", id, "]");
    return nullptr;
  }
  return &currency->coins.At(type, id);
}

void CurrencyManager::AddCoins(int count, int id, int type, bool playSnd) {
  if (playSnd && AudioManager::Instance) AudioManager::Instance->PlayCoinsAdd();
  int* stored = Coins(type, id);
  if (stored == nullptr) return;
  coins_cur = *stored;
  coins_end = SaturatingAdd(coins_cur, count);
  coins_change = StepFor(count);
  *stored = coins_end;
  const DataUser* user = DataUser::data.get();
  // The overlay shows the skin in use, so coins for another skin change the balance without
  // starting a count.
  if (user != nullptr && type == user->coin_type && id == user->coin_id) {
    InvokeRepeating("AddCoinsHUD", 0.0f, updateHUD);
  }
}

void CurrencyManager::DeductCoins(int count, int id, int type) {
  int* stored = Coins(type, id);
  if (stored == nullptr) return;
  coins_cur = *stored;
  // Widened to 64 bits before the sign changes, because the negative of the lowest int does not
  // fit an int.
  coins_end = SaturatingAdd(coins_cur, -static_cast<int64_t>(count));
  coins_change = StepFor(count);
  InvokeRepeating("DeductCoinsHUD", 0.0f, updateHUD);
  *stored = coins_end;
}

void CurrencyManager::AddGems(int count) {
  if (AudioManager::Instance) AudioManager::Instance->PlayGemsAdd();
  DataCurrency* currency = DataCurrency::data.get();
  if (currency == nullptr) return;
  gems_cur = currency->gems;
  gems_end = SaturatingAdd(gems_cur, count);
  gems_change = StepFor(count);
  InvokeRepeating("AddGemsHUD", 0.0f, updateHUD);
  currency->gems = gems_end;
}

void CurrencyManager::DeductGems(int count) {
  if (AudioManager::Instance) AudioManager::Instance->PlayGemsDeduct();
  DataCurrency* currency = DataCurrency::data.get();
  if (currency == nullptr) return;
  gems_cur = currency->gems;
  gems_end = SaturatingAdd(gems_cur, -static_cast<int64_t>(count));
  gems_change = StepFor(count);
  InvokeRepeating("DeductGemsHUD", 0.0f, updateHUD);
  currency->gems = gems_end;
}

void CurrencyManager::TryDeductGems(int value, CurrencyCallBack success) {
  // Kept before the balance is checked, so that NotEnoughSuccess can still run it after a
  // shortage.
  currencyCallBack = std::move(success);
  const DataCurrency* currency = DataCurrency::data.get();
  if (currency == nullptr) return;
  // A price of 100 with 60 gems held asks for the missing 40; exactly 100 held goes through.
  if (currency->gems < value) {
    if (ShopMoreCurrency::Instance)
      ShopMoreCurrency::Instance->ShowMoreGems(value - currency->gems);
    return;
  }
  DeductGems(value);
  if (currencyCallBack) currencyCallBack();
}

void CurrencyManager::NotEnoughSuccess() {
  if (currencyCallBack) currencyCallBack();
}

void CurrencyManager::AddCoinsHUD() {
  GameCurrencyUI* ui = GameCurrencyUI::Instance.get();
  coins_cur += coins_change;
  if (coins_cur < coins_end) {
    if (ui != nullptr) ui->UpdateCoins(coins_cur);
    return;
  }
  // The last tick shows the stored balance, not coins_cur, which may have passed the end: adding
  // 59 in steps of 2 reaches 60 on the thirtieth tick.
  if (ui != nullptr) ui->UpdateCoins();
  CancelInvoke("AddCoinsHUD");
}

void CurrencyManager::DeductCoinsHUD() {
  GameCurrencyUI* ui = GameCurrencyUI::Instance.get();
  coins_cur -= coins_change;
  if (coins_end < coins_cur) {
    if (ui != nullptr) ui->UpdateCoins(coins_cur);
    return;
  }
  if (ui != nullptr) ui->UpdateCoins();
  CancelInvoke("DeductCoinsHUD");
}

void CurrencyManager::AddGemsHUD() {
  GameCurrencyUI* ui = GameCurrencyUI::Instance.get();
  gems_cur += gems_change;
  if (gems_cur < gems_end) {
    if (ui != nullptr) ui->UpdateGems(gems_cur);
    return;
  }
  if (ui != nullptr) ui->UpdateGems();
  CancelInvoke("AddGemsHUD");
}

void CurrencyManager::DeductGemsHUD() {
  GameCurrencyUI* ui = GameCurrencyUI::Instance.get();
  gems_cur -= gems_change;
  if (gems_end < gems_cur) {
    if (ui != nullptr) ui->UpdateGems(gems_cur);
    return;
  }
  if (ui != nullptr) ui->UpdateGems();
  CancelInvoke("DeductGemsHUD");
}

void CurrencyManager::Reflect(TypeInfo<CurrencyManager>& t) {
  // The method names must match the strings given to InvokeRepeating and CancelInvoke above.
  t.Field("updateHUD", &CurrencyManager::updateHUD)
      .Method("AddCoinsHUD", &CurrencyManager::AddCoinsHUD)
      .Method("DeductCoinsHUD", &CurrencyManager::DeductCoinsHUD)
      .Method("AddGemsHUD", &CurrencyManager::AddGemsHUD)
      .Method("DeductGemsHUD", &CurrencyManager::DeductGemsHUD)
      .Method("NotEnoughSuccess", &CurrencyManager::NotEnoughSuccess);
}

PT_REGISTER_COMPONENT(CurrencyManager, Behaviour);
