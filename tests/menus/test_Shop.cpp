// The shop: what each product grants, the purchase flow behind the overlay, the store's two
// initialisation answers, the ad-removal offer, the more-currency window and the restore notice.

#include "MenusFixture.h"
#include "core/SessionData.h"
#include "core/UIAnimation.h"
#include "core/UIManager.h"
#include "menus/MainMenu.h"
#include "menus/RestorePurchasesLogic.h"
#include "menus/ShopMenu.h"
#include "menus/ShopMoreCurrency.h"
#include "menus/ShopOfferLogic.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITestTools.h"
#include "save/DataCurrency.h"
#include "save/DataGame.h"
#include "save/DataUser.h"

namespace {

// Plays the store's part against the booted shop: a test starts a purchase or an initialisation
// and then delivers the answer by calling the shop's handlers itself. The outcome is read from the
// saved currencies, the labels, the buttons and the overlay. A purchase begun by the player sets
// user_purchase, raises the overlay and starts the HideOverlay timer; the answer ends all three.
// The price and button lists cover the shop and the more-currency window together, so a change of
// the store's state is checked in both.
class Shop : public MenusFixture {
 protected:
  void SetUp() override { Boot(); }
  ShopMenu& shop() { return *ShopMenu::Instance; }
  ShopOfferLogic& offer() { return *ShopOfferLogic::Instance; }
  ShopMoreCurrency& more() { return *ShopMoreCurrency::Instance; }
  DataUser& user() { return *DataUser::data; }
  int Gems() { return DataCurrency::data->gems; }
  // Gives a reference to the balance of one skin, since coins are kept for each type and id
  // separately.
  int& Coins(int type, int id) { return DataCurrency::data->coins.At(type, id); }
  int& Coins() { return Coins(user().coin_type, user().coin_id); }
  // The overlay takes every tap while it is up (its animation, a frame later).
  bool OverlayUp() {
    // Asking costs a frame, which has to be counted in tests that measure time.
    Step();
    const UIAnimation& overlay = *UIManager::uiAnim.at(static_cast<size_t>(UIManager::id::Overlay));
    return overlay.GetComponent<CanvasGroup>()->blocksRaycasts;
  }
  std::vector<Text*> PriceLabels() {
    // The price in the ad-removal offer is not part of this list, so the tests check it on its
    // own.
    std::vector<Text*> labels = {shop().text_priceNoAds.get(), shop().text_priceRewardDouble.get(),
                                 shop().text_priceSuperPack.get()};
    for (auto* packs :
         {&shop().text_coins, &shop().text_gems, &more().text_coins, &more().text_gems})
      for (const auto& pack : *packs)
        labels.push_back(pack.at(1).get());
    // Each pack holds two texts, the amount at 0 and the price at 1.
    return labels;
  }
  std::vector<Button*> Buttons() {
    std::vector<Button*> buttons = {shop().but_noAds.get(), shop().but_rewardDouble.get(),
                                    shop().but_superPack.get()};
    for (auto* list : {&shop().but_coins, &shop().but_gems, &more().but_coins, &more().but_gems})
      for (const Ref<Button>& b : *list)
        buttons.push_back(b.get());
    return buttons;
  }
};

TEST_F(Shop, PackButtonsShowTheirAmountsAndTheSceneTextUntilTheStoreAnswers) {
  const std::vector<std::string> coins = {"+3 000", "+10 000", "+20 000"};
  const std::vector<std::string> gems = {"+1 000", "+3 000", "+10 000"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(shop().text_coins[i].at(0)->text, coins[i]);
    EXPECT_EQ(shop().text_gems[i].at(0)->text, gems[i]);
    EXPECT_EQ(more().text_gems[i].at(0)->text, gems[i]);
  }
  EXPECT_EQ(shop().text_offer_coins->text, "+10 000");
  EXPECT_EQ(shop().text_offer_gems->text, "+3 000");
  // Two seconds pass, and the prices must still be the text from the scene.
  Step(120);
  for (Text* price : PriceLabels())
    EXPECT_EQ(price->text, "…") << "the fixed facade never starts";
}

TEST_F(Shop, EveryProductGrantsByItsId) {
  struct Case {
    std::string id;
    int gems;
    int coins;
  };
  const std::vector<Case> cases = {{ShopMenu::IAP_Gems[0], 1000, 0},
                                   {ShopMenu::IAP_Gems[1], 3000, 0},
                                   {ShopMenu::IAP_Gems[2], 10000, 0},
                                   {ShopMenu::IAP_Coins[0], 0, 3000},
                                   {ShopMenu::IAP_Coins[1], 0, 10000},
                                   {ShopMenu::IAP_Coins[2], 0, 20000},
                                   {ShopMenu::IAP_SuperPackID, 15000, 30000},
                                   {"com.quorbel.pushtopia.unknown", 0, 0},
                                   {ShopMenu::IAP_NoAdsID, 0, 0}};
  for (const Case& c : cases) {
    // The balances add up from row to row, so each product is judged by the difference it makes.
    const int gems = Gems(), coins = Coins();
    shop().OnPurchaseComplete(c.id);
    EXPECT_EQ(Gems() - gems, c.gems) << c.id;
    EXPECT_EQ(Coins() - coins, c.coins) << c.id;
  }
  EXPECT_FALSE(user().iap_double_reward);
  shop().OnPurchaseComplete(ShopMenu::IAP_RewardDouble);
  EXPECT_TRUE(user().iap_double_reward);
  EXPECT_EQ(shop().text_priceRewardDouble->text, Localization::Get("Purchased"));
  EXPECT_FALSE(shop().but_rewardDouble->interactable);
  // The ad removal was the last row of the table. Without the offer it paid nothing, but it still
  // has to be marked as bought.
  EXPECT_EQ(shop().text_priceNoAds->text, Localization::Get("Purchased"));
  EXPECT_FALSE(shop().but_noAds->interactable);
}

TEST_F(Shop, BoughtCoinsGoToThePlayersOwnSkinWhileABonusLevelLendsAnother) {
  // During a bonus level the player's own skin, here type 0 and id 2, waits in the temp fields,
  // while the normal fields name the lent one. A purchase that used the normal fields would pay
  // the 3000 coins into the lent skin.
  user().coin_type_temp = 0;
  user().coin_id_temp = 2;
  user().coin_type = 1;
  user().coin_id = 5;
  SessionData::data->LevelType = SessionData::LvlType::bonus;
  const int own = Coins(0, 2), lent = Coins(1, 5);
  shop().OnPurchaseComplete(ShopMenu::IAP_Coins[0]);
  EXPECT_EQ(Coins(0, 2), own + 3000);
  EXPECT_EQ(Coins(1, 5), lent);
}

TEST_F(Shop, APurchaseWaitsBehindTheOverlayForSevenSecondsAtMost) {
  shop().PurchaseNoAds();
  EXPECT_TRUE(shop().user_purchase);
  EXPECT_TRUE(OverlayUp());
  EXPECT_TRUE(shop().IsInvoking("HideOverlay"));
  // With the frame spent in OverlayUp this makes 361 frames, about 6.02 s. The 61 that follow
  // reach 7.03 s, just past the limit.
  Step(6 * 60);
  EXPECT_TRUE(shop().IsInvoking("HideOverlay"));
  Step(61);
  EXPECT_FALSE(shop().IsInvoking("HideOverlay"));
  EXPECT_FALSE(OverlayUp());
  // The timer lifts only the overlay. If it cleared the flag too, the late answer below would
  // count as a purchase nobody had started and would not be reported.
  EXPECT_TRUE(shop().user_purchase) << "a late answer still belongs to the player";

  // The store answers late: the player's purchase is reported as such.
  shop().OnPurchaseComplete(ShopMenu::IAP_NoAdsID);
  EXPECT_FALSE(shop().user_purchase);
  // The offer was never opened in this test, so the event carries the name for a purchase without
  // it.
  EXPECT_NE(Analytics().find("Ingame:IAP_NoAds_NoOffer"), std::string::npos);
}

TEST_F(Shop, AFailedPurchaseGrantsNothingAndLiftsTheOverlay) {
  const int gems = Gems();
  shop().PurchaseGemsPack(2);
  shop().OnPurchaseFailure(ShopMenu::IAP_Gems[2], "cancelled");
  EXPECT_FALSE(shop().user_purchase);
  // The waiting timer must go with the failure, or it would run later and could lift the overlay
  // of the next purchase.
  EXPECT_FALSE(shop().IsInvoking("HideOverlay"));
  EXPECT_FALSE(OverlayUp());
  EXPECT_EQ(Gems(), gems);
}

TEST_F(Shop, AnUnstartedPurchaseIsGrantedSilently) {
  const int gems = Gems();
  // No purchase was begun, so the flag is down: the goods are granted but no event is written. The
  // ad removal pays nothing without the offer, which leaves the 1000 gems of the pack.
  shop().OnPurchaseComplete(ShopMenu::IAP_NoAdsID);
  shop().OnPurchaseComplete(ShopMenu::IAP_Gems[0]);
  EXPECT_EQ(Gems(), gems + 1000);
  EXPECT_EQ(Analytics().find("IAP_NoAds"), std::string::npos);
}

TEST_F(Shop, PackIdsOutsideTheTableAreRefused) {
  AllowProblems();
  // There are three packs, so 3 is one past the last and -1 lies before the first. Both must be
  // turned away before the flag is set or the overlay rises.
  shop().PurchaseCoinsPack(3);
  shop().PurchaseGemsPack(-1);
  EXPECT_FALSE(shop().user_purchase);
  EXPECT_FALSE(OverlayUp());
}

TEST_F(Shop, AFailedStoreShowsDashesAndDisablesEveryPurchase) {
  shop().OnInitializeFailure("no network");
  for (Text* price : PriceLabels())
    EXPECT_EQ(price->text, "-");
  for (Button* button : Buttons())
    EXPECT_FALSE(button->interactable);
  EXPECT_EQ(offer().text_priceNoAdsOffer->text, "-");
}

TEST_F(Shop, AStartedStoreShowsItsPricesAndThePurchasedDoubler) {
  // The doubler is marked as owned before the store answers, so that the answer has to respect it.
  user().iap_double_reward = true;
  // The failure switches the buttons off first, so the success has to switch them on again;
  // without this step the checks on the buttons would pass by their starting state.
  shop().OnInitializeFailure("first try");
  shop().OnInitializeSuccess();
  EXPECT_EQ(shop().text_priceNoAds->text, "0$");
  EXPECT_EQ(offer().text_priceNoAdsOffer->text, "0$");
  // The store's price must not overwrite the label of a product already owned, and its button
  // stays off.
  EXPECT_EQ(shop().text_priceRewardDouble->text, Localization::Get("Purchased"));
  EXPECT_FALSE(shop().but_rewardDouble->interactable);
  EXPECT_EQ(ShopMenu::GemsPrices, std::vector<std::string>(3, "0$"));
  for (const auto& pack : more().text_coins)
    EXPECT_EQ(pack.at(1)->text, "0$");
  for (Ref<Button>& b : more().but_gems)
    EXPECT_TRUE(b->interactable);
  EXPECT_TRUE(shop().but_superPack->interactable);
}

TEST_F(Shop, ThePopUpOpensOnceWhileTheBadgesFollowTheOffer) {
  Haptics::SetEnabled(true);
  // Both badges, the menu's and the shop's, always agree with the offer.
  auto badges = [this](bool shown) {
    EXPECT_EQ(MainMenu::Instance->obj_shop_offer->activeSelf(), shown);
    EXPECT_EQ(shop().obj_shop_offer->activeSelf(), shown);
  };
  EXPECT_FALSE(offer().IsShopOffer);
  badges(false);
  offer().ShowNoAdsOffer();
  EXPECT_TRUE(offer().IsShopOffer);
  badges(true);
  EXPECT_TRUE(DataGame::data->offer_no_ads_shown);
  // The pulse is played with the pop-up, so its count tells how often the pop-up came.
  EXPECT_EQ(Haptics::playedCount(HapticType::Success), 1);

  // Hiding the offer takes the badges away but leaves offer_no_ads_shown set, so the next show
  // brings back the badges without the pop-up.
  offer().HideNoAdsOffer();
  badges(false);
  offer().ShowNoAdsOffer();
  badges(true);
  EXPECT_EQ(Haptics::playedCount(HapticType::Success), 1) << "the pop-up came only once";

  // Buying the ad removal now pays the offer and resets it for a later one.
  const int gems = Gems(), coins = Coins();
  // This purchase closes the offer, and the one further down finds it closed. The total after both
  // therefore holds the offer's gems once.
  shop().OnPurchaseComplete(ShopMenu::IAP_NoAdsID);
  EXPECT_EQ(Gems(), gems + ShopMenu::GemsNoAdsOffer);
  EXPECT_EQ(Coins(), coins + ShopMenu::CoinsNoAdsOffer);
  EXPECT_FALSE(offer().IsShopOffer);
  EXPECT_FALSE(DataGame::data->offer_no_ads_shown);
  badges(false);

  shop().OnPurchaseComplete(ShopMenu::IAP_NoAdsID);
  EXPECT_EQ(Gems(), gems + ShopMenu::GemsNoAdsOffer) << "no offer, no gems";
}

TEST_F(Shop, MissingGemsOpenTheGemPanelWithTheShortfallInTheHeader) {
  more().ShowMoreGems(250);
  EXPECT_TRUE(more().isActive);
  // The shortfall is shown as a negative number in red. Sprite 1 is the gem and sprite 0, used for
  // coins below, the coin.
  EXPECT_EQ(more().text_header->text, Localization::Get("no_gems") + " <color=red>-250<sprite=1>");
  EXPECT_TRUE(more().obj_more_gems->activeSelf());
  EXPECT_FALSE(more().obj_more_coins->activeSelf());

  const int gems = Gems();
  shop().OnPurchaseComplete(ShopMenu::IAP_Gems[2]);
  EXPECT_EQ(Gems(), gems + 10000);
  EXPECT_FALSE(more().isActive) << "a bought pack closes the window";

  more().ShowMoreCoins(40);
  EXPECT_EQ(more().text_header->text, Localization::Get("no_coins") + " <color=red>-40<sprite=0>");
  EXPECT_TRUE(more().obj_more_coins->activeSelf());
  EXPECT_FALSE(more().obj_more_gems->activeSelf());
  more().CloseMoreCurrency();
  // The second call finds the window closed already and must leave it so.
  more().CloseMoreCurrency();
  EXPECT_FALSE(more().isActive);
}

TEST_F(Shop, TheShopOpensAtItsFirstRowHoweverFarItWasScrolled) {
  // The position runs from 1 at the top of the list to 0 at the bottom.
  ScrollRect& window = *shop().rect_shop_window->GetComponent<ScrollRect>();
  Step(120);  // past the menu's show
  MainMenu::Instance->SelectShop();
  Step(30);
  // A finger on a gem pack pushes the list up, as a player reaches for the coin packs.
  ASSERT_TRUE(UITestTools::Drag(shop().but_gems[0]->gameObject(), Vector2(0.0f, 400.0f)));
  Step(30);
  // Without a real scroll the checks after reopening would pass for nothing, so the test stops
  // here if the drag did not move the list.
  ASSERT_LT(window.verticalNormalizedPosition(), 0.9f) << "the drag scrolled down the list";
  shop().SelectClose();
  Step(30);

  MainMenu::Instance->SelectShop();
  // Checked before any frame passes, so the list must be put back at the moment the shop opens.
  EXPECT_FLOAT_EQ(window.verticalNormalizedPosition(), 1.0f);
  Step(30);
  // Speed left over from the drag would have moved the list within these 30 frames.
  EXPECT_FLOAT_EQ(window.verticalNormalizedPosition(), 1.0f) << "no glide carried it on";
}

TEST_F(Shop, TheWindowHasTheFullHeightOutsideTheChineseEdition) {
  shop().ShowShopMenu();
  EXPECT_FLOAT_EQ(shop().rect_shop_window->rect().height, 1532.73f);
}

TEST_F(Shop, TheRestoreNoticeSaysPurchasesComeBackByThemselvesOrFailed) {
  RestorePurchasesLogic& restore = *RestorePurchasesLogic::Instance;
  restore.RestorePurcahses();
  EXPECT_EQ(restore.text_restore_info->text, Localization::Get("restore_auto"));
  // The failure text is reached by calling the method directly, with no frames stepped in between.
  restore.RestoreResultLeftTimer();
  EXPECT_EQ(restore.text_restore_info->text, Localization::Get("restore_fail"));
}

}  // namespace
