#pragma once
// The ad-removal offer: while it is active the menu's and the shop's badges show and buying the ad
// removal also pays GemsNoAdsOffer gems and CoinsNoAdsOffer coins. The pop-up opens the first time
// the offer is activated and not again until an ad removal has been bought.

#include <string>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class Text;
template <typename T>
class TypeInfo;

class ShopOfferLogic : public Behaviour {
 public:
  static inline Ref<ShopOfferLogic> Instance;

  Ref<Text> text_priceNoAdsOffer;
  bool IsShopOffer = false;

  bool GetShopOffer() const { return IsShopOffer; }

  void Awake() override;
  void ShowNoAdsOffer();
  void HideNoAdsOffer();
  void ResetNoAdsOffer();
  void CloseShopOffer();
  // The pop-up's buy button: the shop's ad-removal purchase.
  void PurchaseNoAds();
  void SetTextPriceNoAdsOffer(const std::string& price);

  static void Reflect(TypeInfo<ShopOfferLogic>& t);

 private:
  void SetBadges(bool visible);
};
