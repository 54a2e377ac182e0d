/*
 * Carries a shop purchase from the button press to the paid currency. A press shows the overlay
 * and asks PublisherSdk for the product; the answer comes back through OnPurchaseComplete or
 * OnPurchaseFailure, which take the overlay away. Prices come separately: Awake collects the
 * labels, Start registers the shop as purchase delegate once the SDK is ready, and
 * OnInitializeSuccess or OnInitializeFailure fills the labels and switches the buttons. The
 * user_purchase flag marks a purchase begun by a button here; a completion without it is still
 * paid but skips the sound and the analytics event.
 */
#include "menus/ShopMenu.h"

#include "analytics/ServiceManager.h"
#include "core/SessionData.h"
#include "core/UIManager.h"
#include "economy/CurrencyManager.h"
#include "economy/NumberFormat.h"
#include "menus/MainMenu.h"
#include "menus/PurchaseGrants.h"
#include "menus/ScreenKit.h"
#include "menus/ShopMoreCurrency.h"
#include "menus/ShopOfferLogic.h"
#include "platform/base/Debug.h"
#include "platform/locale/Localization.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "save/DataManager.h"
#include "save/DataUser.h"
#include "sound/AudioManager.h"

namespace {

// Takes the first Text found under the button, so the price has to come before any other label
// there.
Text* FirstLabel(const Ref<Button>& button) {
  const Button* b = button.get();
  return b != nullptr ? b->GetComponentInChildren<Text>() : nullptr;
}

}  // namespace

// Returns one list of labels per amount: entry 0 shows the amount and is written here once, entry
// 1 is the price that ShowPackPrices fills in later. A missing button leaves its list empty, so
// the indexes still match the packs.
std::vector<std::vector<Ref<Text>>> ShopMenu::CollectPackLabels(
    const std::vector<Ref<Button>>& buttons, const std::array<int, 3>& amounts) {
  std::vector<std::vector<Ref<Text>>> labels(amounts.size());
  for (size_t i = 0; i < amounts.size() && i < buttons.size(); ++i) {
    const Button* button = buttons[i].get();
    if (button == nullptr) continue;
    // Labels switched off themselves are left out; a panel hidden above them (the
    // more-currency window's other panel) does not count.
    for (Text* label : button->GetComponentsInChildren<Text>(true)) {
      if (label->gameObject()->activeSelf()) labels[i].emplace_back(label);
    }
    if (!labels[i].empty()) SetText(labels[i][0], "+" + NumberFormat::FormatPrice(amounts[i]));
  }
  return labels;
}

void ShopMenu::ShowPackPrices(const std::vector<std::vector<Ref<Text>>>& labels,
                              const std::vector<Ref<Button>>& buttons,
                              const std::vector<std::string>& prices, bool interactable) {
  for (size_t i = 0; i < labels.size(); ++i) {
    // A pack with fewer than two labels has no place for a price, but its button is still
    // switched.
    if (labels[i].size() > 1 && i < prices.size()) SetText(labels[i][1], prices[i]);
    if (i < buttons.size()) SetInteractable(buttons[i], interactable);
  }
}

// Gives the coin type and id that Pay hands to AddCoins. On a bonus level these are the user's
// temporary pair, otherwise the lasting one; without user data both stay 0.
void ShopMenu::PlayerSkin(int& type, int& id) {
  type = 0;
  id = 0;
  const DataUser* user = DataUser::data.get();
  if (user == nullptr) return;
  const SessionData* session = SessionData::data.get();
  const bool lent = session != nullptr && session->LevelType == SessionData::LvlType::bonus;
  type = lent ? user->coin_type_temp : static_cast<int>(user->coin_type);
  id = lent ? user->coin_id_temp : static_cast<int>(user->coin_id);
}

void ShopMenu::Pay(const CurrencyGrant& grant) {
  CurrencyManager* currency = CurrencyManager::Instance.get();
  if (currency == nullptr) return;
  // Amounts of zero are skipped, so a product without currency, such as the double reward with its
  // {0, 0}, leaves both balances alone.
  if (grant.gems > 0) currency->AddGems(grant.gems);
  if (grant.coins > 0) {
    int type = 0, id = 0;
    PlayerSkin(type, id);
    currency->AddCoins(grant.coins, id, type, true);
  }
}

void ShopMenu::Awake() {
  Instance = this;
  // Empty entries, one per pack, keep both lists indexable before the store has answered.
  CoinsPrices.assign(3, std::string());
  GemsPrices.assign(3, std::string());
  // The labels must be collected before Start subscribes, since OnInitializeSuccess writes the
  // prices through them.
  text_coins = CollectPackLabels(but_coins, CoinsPacks);
  text_gems = CollectPackLabels(but_gems, GemsPacks);
  text_priceNoAds = FirstLabel(but_noAds);
  text_priceRewardDouble = FirstLabel(but_rewardDouble);
  text_priceSuperPack = FirstLabel(but_superPack);
  SetText(text_offer_coins, "+" + NumberFormat::FormatPrice(CoinsNoAdsOffer));
  SetText(text_offer_gems, "+" + NumberFormat::FormatPrice(GemsNoAdsOffer));
}

void ShopMenu::Start() {
  // The callback holds a reference instead of the bare pointer, so it can find the shop gone when
  // the SDK finishes and then register nothing.
  Ref<ShopMenu> self = this;
  PublisherSdk::SubscribeOnInitFinishedEvent([self] {
    if (ShopMenu* shop = self.get()) PublisherSdk::RegisterPurchaseDelegate(shop);
  });
}

void ShopMenu::ShowWindowHeight() {
  RectTransform* window = rect_shop_window.get();
  if (window == nullptr) return;
  const float height = PublisherSdk::IsChinaApp() ? WindowHeightChina : WindowHeight;
  // The window is anchored at a point vertically, so its size is its height; the width stays.
  window->sizeDelta.y = height;
}

void ShopMenu::ShowShopMenu(bool prewarm) {
  UIManager::ShowUI(UIManager::id::ShopMenu, prewarm);
  ShowWindowHeight();
  // The shop opens at its first row, the ad removal the menu's badge advertises, not where the
  // player left it scrolled the last time.
  if (RectTransform* window = rect_shop_window.get()) {
    if (ScrollRect* scroll = window->GetComponent<ScrollRect>()) {
      // Leftover scrolling speed could carry the list away again, so it is stopped before the
      // position is set; 1 is the top of the normalized range.
      scroll->StopMovement();
      scroll->SetVerticalNormalizedPosition(1.0f);
    }
  }
}

void ShopMenu::StartPurchase(const std::string& productId) {
  // The flag, the timeout and the overlay are all in place before Purchase is called, so even an
  // answer that came during the call would find them there to clear.
  user_purchase = true;
  PlayInterface(InterfaceSound::select);
  // Ends the wait on screen if no answer comes within OverlayTimeout. It does not cancel the
  // purchase: user_purchase stays set, and a late completion is still paid.
  Invoke("HideOverlay", OverlayTimeout);
  UIManager::ShowUI(UIManager::id::Overlay);
  PublisherSdk::Purchase(productId);
}

void ShopMenu::PurchaseNoAds() {
  StartPurchase(IAP_NoAdsID);
}

void ShopMenu::PurchaseRewardDouble() {
  StartPurchase(IAP_RewardDouble);
}

void ShopMenu::PurchaseSuperPackage() {
  StartPurchase(IAP_SuperPackID);
}

void ShopMenu::PurchaseCoinsPack(int id) {
  // Checked while still signed, because -1 cast to size_t would become a huge index.
  if (id < 0 || id >= static_cast<int>(IAP_Coins.size())) {
    Debug::LogWarning("ShopMenu: no coin pack ", id);
    return;
  }
  StartPurchase(IAP_Coins[static_cast<size_t>(id)]);
}

void ShopMenu::PurchaseGemsPack(int id) {
  if (id < 0 || id >= static_cast<int>(IAP_Gems.size())) {
    Debug::LogWarning("ShopMenu: no gem pack ", id);
    return;
  }
  StartPurchase(IAP_Gems[static_cast<size_t>(id)]);
}

void ShopMenu::SelectClose() {
  PlayInterface(InterfaceSound::close);
  UIManager::HideUI(UIManager::id::ShopMenu);
  if (MainMenu* menu = MainMenu::Instance.get()) menu->ShowMenu();
}

void ShopMenu::ShopOfferVisibility(bool visible) {
  SetActive(obj_shop_offer, visible);
}

void ShopMenu::HideOverlay() {
  // Drops the pending timeout, which could otherwise hide the overlay of a later purchase too
  // early.
  CancelInvoke("HideOverlay");
  UIManager::HideUI(UIManager::id::Overlay);
}

void ShopMenu::ShowPurchased(const Ref<Button>& button, const Ref<Text>& price) {
  SetText(price, Localization::Get("Purchased"));
  SetInteractable(button, false);
}

void ShopMenu::OnInitializeSuccess() {
  if (PublisherSdk::IsPremium()) {
    ShowPurchased(but_noAds, text_priceNoAds);
  } else {
    SetInteractable(but_noAds, true);
    SetText(text_priceNoAds, PublisherSdk::GetLocalizedProductPrice(IAP_NoAdsID));
    // The offer repeats the text just written on the shop's own label, so this has to follow the
    // SetText above.
    if (ShopOfferLogic* offer = ShopOfferLogic::Instance.get(); offer && text_priceNoAds)
      offer->SetTextPriceNoAdsOffer(text_priceNoAds->text);
  }
  if (DataUser::data && DataUser::data->iap_double_reward) {
    ShowPurchased(but_rewardDouble, text_priceRewardDouble);
  } else {
    SetInteractable(but_rewardDouble, true);
    SetText(text_priceRewardDouble, PublisherSdk::GetLocalizedProductPrice(IAP_RewardDouble));
  }
  // Both lists are sized to their products, but one loop fills them, so coin and gem products must
  // be equal in number.
  CoinsPrices.resize(IAP_Coins.size());
  GemsPrices.resize(IAP_Gems.size());
  for (size_t i = 0; i < IAP_Coins.size(); ++i) {
    CoinsPrices[i] = PublisherSdk::GetLocalizedProductPrice(IAP_Coins[i]);
    GemsPrices[i] = PublisherSdk::GetLocalizedProductPrice(IAP_Gems[i]);
  }
  ShowPackPrices(text_coins, but_coins, CoinsPrices, true);
  ShowPackPrices(text_gems, but_gems, GemsPrices, true);
  SetText(text_priceSuperPack, PublisherSdk::GetLocalizedProductPrice(IAP_SuperPackID));
  SetInteractable(but_superPack, true);
  // Called once CoinsPrices and GemsPrices hold the store's answer.
  if (ShopMoreCurrency* more = ShopMoreCurrency::Instance.get()) more->RefreshMoreCurrency(true);
  // A store that can sell the ad removal to a player who still sees ads offers it.
  if (!PublisherSdk::IsPremium()) {
    if (ShopOfferLogic* offer = ShopOfferLogic::Instance.get()) offer->ShowNoAdsOffer();
  }
}

void ShopMenu::OnInitializeFailure(const std::string&) {
  // Dashes replace the prices, even a "Purchased" label, and the buttons go off.
  // OnInitializeSuccess sets the same labels and buttons again, so a later success brings the shop
  // back.
  const std::vector<std::string> none(3, "-");
  for (const Ref<Text>* price : {&text_priceNoAds, &text_priceRewardDouble, &text_priceSuperPack})
    SetText(*price, "-");
  if (ShopOfferLogic* offer = ShopOfferLogic::Instance.get(); offer && text_priceNoAds)
    offer->SetTextPriceNoAdsOffer(text_priceNoAds->text);
  for (const Ref<Button>* button : {&but_noAds, &but_rewardDouble, &but_superPack})
    SetInteractable(*button, false);
  ShowPackPrices(text_coins, but_coins, none, false);
  ShowPackPrices(text_gems, but_gems, none, false);
  if (ShopMoreCurrency* more = ShopMoreCurrency::Instance.get()) more->RefreshMoreCurrency(false);
}

void ShopMenu::OnPurchaseComplete(const std::string& productId) {
  ShopOfferLogic* offer = ShopOfferLogic::Instance.get();
  // Read once, before ResetNoAdsOffer below, so the analytics event, the grant and the closing of
  // the offer all go by the same state.
  const bool offerActive = offer != nullptr && offer->GetShopOffer();
  if (user_purchase) {
    // Cleared at once, so one press accounts for one sound and at most one event.
    user_purchase = false;
    if (AudioManager* audio = AudioManager::Instance.get()) audio->PlaySuccess();
    if (productId == IAP_NoAdsID) {
      if (ServiceManager* services = ServiceManager::Instance.get())
        services->GameCustom(offerActive ? "IAP_NoAds_Offer" : "IAP_NoAds_NoOffer");
    }
  }

  // For the ad removal this pays the offer's gems and coins only while the offer is active;
  // otherwise the grant is {0, 0} and Pay adds nothing.
  Pay(GrantFor(productId, offerActive));
  if (productId == IAP_NoAdsID) {
    PublisherSdk::EnablePremium();
    ShowPurchased(but_noAds, text_priceNoAds);
    if (offerActive) {
      // offerActive is true only when offer is not null, so the pointer needs no second test.
      offer->ResetNoAdsOffer();
      UIManager::HideUI(UIManager::id::ShopOffer, true);
    }
  } else if (productId == IAP_RewardDouble) {
    if (DataUser* user = DataUser::data.get()) user->iap_double_reward = true;
    ShowPurchased(but_rewardDouble, text_priceRewardDouble);
  } else if (productId != IAP_SuperPackID) {
    // Any id but the three named above lands here, so buying a coin or gem pack also closes the
    // more-currency window.
    if (ShopMoreCurrency* more = ShopMoreCurrency::Instance.get()) more->HideMoreCurrency();
  }

  HideOverlay();
  // Saved last, when the currency has been paid and the double-reward flag is set, so the save
  // comes after both changes.
  DataManager::SaveAllData();
}

void ShopMenu::OnPurchaseFailure(const std::string&, const std::string&) {
  // Without this, a later completion that no button began would be taken for the player's own
  // press.
  user_purchase = false;
  HideOverlay();
}

// HideOverlay is listed under the same string that Invoke and CancelInvoke use, so a rename has to
// change all of them together. The store's callbacks are not listed, as they arrive through the
// delegate registered in Start.
void ShopMenu::Reflect(TypeInfo<ShopMenu>& t) {
  t.Field("but_coins", &ShopMenu::but_coins)
      .Field("but_gems", &ShopMenu::but_gems)
      .Field("but_noAds", &ShopMenu::but_noAds)
      .Field("but_rewardDouble", &ShopMenu::but_rewardDouble)
      .Field("but_superPack", &ShopMenu::but_superPack)
      .Field("text_offer_coins", &ShopMenu::text_offer_coins)
      .Field("text_offer_gems", &ShopMenu::text_offer_gems)
      .Field("obj_shop_offer", &ShopMenu::obj_shop_offer)
      .Field("rect_shop_window", &ShopMenu::rect_shop_window)
      .Method("ShowShopMenu", &ShopMenu::ShowShopMenu)
      .Method("PurchaseNoAds", &ShopMenu::PurchaseNoAds)
      .Method("PurchaseRewardDouble", &ShopMenu::PurchaseRewardDouble)
      .Method("PurchaseSuperPackage", &ShopMenu::PurchaseSuperPackage)
      .Method("PurchaseCoinsPack", &ShopMenu::PurchaseCoinsPack)
      .Method("PurchaseGemsPack", &ShopMenu::PurchaseGemsPack)
      .Method("SelectClose", &ShopMenu::SelectClose)
      .Method("ShopOfferVisibility", &ShopMenu::ShopOfferVisibility)
      .Method("HideOverlay", &ShopMenu::HideOverlay);
}

PT_REGISTER_COMPONENT(ShopMenu, Behaviour);
