/*
 * Matches a product id against the shop's products and returns the gems and coins it pays, leaving
 * the paying itself to the caller.
 */
#include "menus/PurchaseGrants.h"

#include "menus/ShopMenu.h"

CurrencyGrant GrantFor(const std::string& productId, bool offerActive) {
  if (productId == ShopMenu::IAP_NoAdsID) {
    if (!offerActive) return {};
    return {ShopMenu::GemsNoAdsOffer, ShopMenu::CoinsNoAdsOffer};
  }
  if (productId == ShopMenu::IAP_SuperPackID)
    return {ShopMenu::SuperPackGems, ShopMenu::SuperPackCoins};
  // One index serves both lists, so there must be as many coin packs as gem packs.
  for (size_t i = 0; i < ShopMenu::IAP_Gems.size(); ++i) {
    if (productId == ShopMenu::IAP_Gems[i]) return {ShopMenu::GemsPacks[i], 0};
    if (productId == ShopMenu::IAP_Coins[i]) return {0, ShopMenu::CoinsPacks[i]};
  }
  return {};
}
