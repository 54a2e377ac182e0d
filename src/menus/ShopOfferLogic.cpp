/*
 * Switches the ad-removal offer on and off and keeps the badges of the menu and the shop in step
 * with it. The running state lives in IsShopOffer, while a flag in the game data remembers that
 * the pop-up has already been shown. Buying is passed on to the shop.
 */
#include "menus/ShopOfferLogic.h"

#include "core/UIManager.h"
#include "menus/MainMenu.h"
#include "menus/ScreenKit.h"
#include "menus/ShopMenu.h"
#include "platform/device/Haptics.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/ui/Text.h"
#include "save/DataGame.h"
#include "sound/AudioManager.h"

void ShopOfferLogic::Awake() {
  Instance = this;
  HideNoAdsOffer();
}

void ShopOfferLogic::SetBadges(bool visible) {
  if (MainMenu* menu = MainMenu::Instance.get()) menu->ShopOfferVisibility(visible);
  if (ShopMenu* shop = ShopMenu::Instance.get()) shop->ShopOfferVisibility(visible);
}

void ShopOfferLogic::ShowNoAdsOffer() {
  // Repeated calls stop here, so the sound, the haptics and the pop-up cannot be triggered again
  // while the offer runs.
  if (IsShopOffer) return;
  IsShopOffer = true;
  SetBadges(true);
  DataGame* game = DataGame::data.get();
  // The badges are already on by now: without game data, or after an earlier showing, only the
  // pop-up is skipped.
  if (game == nullptr || game->offer_no_ads_shown) return;
  game->offer_no_ads_shown = true;
  if (AudioManager* audio = AudioManager::Instance.get()) audio->PlaySuccess();
  Haptics::Play(HapticType::Success);
  UIManager::ShowUI(UIManager::id::ShopOffer);
}

void ShopOfferLogic::HideNoAdsOffer() {
  IsShopOffer = false;
  SetBadges(false);
}

void ShopOfferLogic::ResetNoAdsOffer() {
  // Clearing the flag lets the next ShowNoAdsOffer open the pop-up again.
  if (DataGame* game = DataGame::data.get()) game->offer_no_ads_shown = false;
  HideNoAdsOffer();
}

// Closes only the pop-up; IsShopOffer and the badges stay on, so the offer continues.
void ShopOfferLogic::CloseShopOffer() {
  PlayInterface(InterfaceSound::close);
  UIManager::HideUI(UIManager::id::ShopOffer);
}

void ShopOfferLogic::PurchaseNoAds() {
  if (ShopMenu* shop = ShopMenu::Instance.get()) shop->PurchaseNoAds();
}

void ShopOfferLogic::SetTextPriceNoAdsOffer(const std::string& price) {
  SetText(text_priceNoAdsOffer, price);
}

void ShopOfferLogic::Reflect(TypeInfo<ShopOfferLogic>& t) {
  t.Field("text_priceNoAdsOffer", &ShopOfferLogic::text_priceNoAdsOffer)
      .Method("ShowNoAdsOffer", &ShopOfferLogic::ShowNoAdsOffer)
      .Method("HideNoAdsOffer", &ShopOfferLogic::HideNoAdsOffer)
      .Method("CloseShopOffer", &ShopOfferLogic::CloseShopOffer)
      .Method("PurchaseNoAds", &ShopOfferLogic::PurchaseNoAds);
}

PT_REGISTER_COMPONENT(ShopOfferLogic, Behaviour);
