#pragma once
// The shop: the store's nine products (ad removal, the reward doubler, the super pack, three
// gem packs and three coin packs), their prices from the store, the purchase flow behind a
// full-screen overlay that gives up after 7 s, and what each completed purchase grants. It
// is the store's purchase listener once the publisher layer has started.

#include <array>
#include <string>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "publisher/PublisherSdk.h"

struct CurrencyGrant;
class Button;
class GameObject;
class RectTransform;
class Text;
template <typename T>
class TypeInfo;

class ShopMenu : public Behaviour, public IPurchaseListener {
 public:
  static inline Ref<ShopMenu> Instance;

  // The store listing's ids.
  static inline const std::string IAP_NoAdsID = "com.quorbel.pushtopia.noads";
  static inline const std::string IAP_RewardDouble = "com.quorbel.pushtopia.rewarddouble";
  static inline const std::string IAP_SuperPackID = "com.quorbel.pushtopia.superpack";
  static inline const std::array<std::string, 3> IAP_Coins = {"com.quorbel.pushtopia.coins1",
                                                              "com.quorbel.pushtopia.coins2",
                                                              "com.quorbel.pushtopia.coins3"};
  static inline const std::array<std::string, 3> IAP_Gems = {
      "com.quorbel.pushtopia.gems1", "com.quorbel.pushtopia.gems2", "com.quorbel.pushtopia.gems3"};
  static constexpr std::array<int, 3> CoinsPacks = {3000, 10000, 20000};
  static constexpr std::array<int, 3> GemsPacks = {1000, 3000, 10000};
  static constexpr int SuperPackGems = 15000;
  static constexpr int SuperPackCoins = 30000;
  static constexpr int CoinsNoAdsOffer = 10000;
  static constexpr int GemsNoAdsOffer = 3000;
  static constexpr float OverlayTimeout = 7.0f;
  static constexpr float WindowHeight = 1532.73f;
  static constexpr float WindowHeightChina = 437.09f;

  // The store's prices of the packs, filled when it initialises.
  static inline std::vector<std::string> CoinsPrices;
  static inline std::vector<std::string> GemsPrices;

  // Per pack button, its active labels in hierarchy order: 0 amount, 1 price.
  std::vector<std::vector<Ref<Text>>> text_coins;
  std::vector<std::vector<Ref<Text>>> text_gems;
  std::vector<Ref<Button>> but_coins;
  std::vector<Ref<Button>> but_gems;
  Ref<Button> but_noAds;
  Ref<Button> but_rewardDouble;
  Ref<Button> but_superPack;
  Ref<Text> text_priceNoAds;
  Ref<Text> text_priceRewardDouble;
  Ref<Text> text_priceSuperPack;
  Ref<Text> text_offer_coins;
  Ref<Text> text_offer_gems;
  Ref<GameObject> obj_shop_offer;
  Ref<RectTransform> rect_shop_window;
  bool user_purchase = false;

  void Awake() override;
  void Start() override;

  void ShowShopMenu(bool prewarm = false);
  void PurchaseNoAds();
  void PurchaseRewardDouble();
  void PurchaseSuperPackage();
  void PurchaseCoinsPack(int id);
  void PurchaseGemsPack(int id);
  void SelectClose();
  void ShopOfferVisibility(bool visible);
  void HideOverlay();

  void OnInitializeSuccess() override;
  void OnInitializeFailure(const std::string& reason) override;
  void OnPurchaseComplete(const std::string& productId) override;
  void OnPurchaseFailure(const std::string& productId, const std::string& reason) override;

  // The labels under each button that are not switched off themselves; each first label shows
  // "+" and its pack's amount.
  static std::vector<std::vector<Ref<Text>>> CollectPackLabels(
      const std::vector<Ref<Button>>& buttons, const std::array<int, 3>& amounts);
  // Each pack's price label (element 1) shows its price; each button takes `interactable`.
  static void ShowPackPrices(const std::vector<std::vector<Ref<Text>>>& labels,
                             const std::vector<Ref<Button>>& buttons,
                             const std::vector<std::string>& prices, bool interactable);
  // The skin whose balance bought coins fill: the player's own, also while a bonus level has
  // lent another one.
  static void PlayerSkin(int& type, int& id);

  static void Reflect(TypeInfo<ShopMenu>& t);

 private:
  void StartPurchase(const std::string& productId);
  void ShowPurchased(const Ref<Button>& button, const Ref<Text>& price);
  // Gems, then coins to the player's own skin; a currency the grant holds none of is untouched.
  static void Pay(const CurrencyGrant& grant);
  void ShowWindowHeight();
};
