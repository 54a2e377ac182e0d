// The menus' rules: what a purchase pays, the graphics-quality steps, and the unlock offer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/PurchaseGrants.h"
#include "menus/QualityRule.h"
#include "menus/ShopMenu.h"
#include "menus/UnlockRule.h"

namespace {

// Calls the menus' rule functions directly with plain values, so no scene is loaded and no game
// state is shared between cases. Most of the rules are laid out as tables in which one row holds
// the inputs and the expected answer. A loop feeds each row to the rule, and the failure message
// prints the row's inputs so that a broken case can be told from its neighbours.
TEST(MenuRules, EachProductPaysItsAmountsAndTheAdRemovalOnlyWithTheOffer) {
  // The ad removal stands here twice: with the offer it pays 3000 gems and 10000 coins, without it
  // nothing. The third coin pack is asked with the offer set and must still pay just its own 20000
  // coins.
  const struct {
    std::string product;
    bool offer;
    int gems, coins;
  } cases[] = {
      {ShopMenu::IAP_Gems[0], false, 1000, 0},
      {ShopMenu::IAP_Gems[2], false, 10000, 0},
      {ShopMenu::IAP_Coins[1], false, 0, 10000},
      {ShopMenu::IAP_Coins[2], true, 0, 20000},
      {ShopMenu::IAP_SuperPackID, false, 15000, 30000},
      {ShopMenu::IAP_NoAdsID, true, 3000, 10000},
      {ShopMenu::IAP_NoAdsID, false, 0, 0},
      {ShopMenu::IAP_RewardDouble, true, 0, 0},
      {"com.example.unknown", true, 0, 0},
  };
  for (const auto& c : cases) {
    const CurrencyGrant grant = GrantFor(c.product, c.offer);
    EXPECT_EQ(grant.gems, c.gems) << c.product << (c.offer ? " with the offer" : "");
    EXPECT_EQ(grant.coins, c.coins) << c.product << (c.offer ? " with the offer" : "");
  }
}

TEST(MenuRules, QualityCyclesOnCapableDevicesAndStaysLowElsewhere) {
  EXPECT_EQ(StartQuality(true), 0);
  EXPECT_EQ(StartQuality(false), kQualityLow);
  // On a capable device the quality runs 0, 1, 2 and back to 0, and only 2 gives level 1. On
  // others the answer is 2 and level 1 even from a stored 0.
  const struct {
    int quality;
    bool capable;
    int next, level;
  } cases[] = {
      {0, true, 1, 0}, {1, true, 2, 0}, {2, true, 0, 1}, {0, false, 2, 1}, {2, false, 2, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(NextQuality(c.quality, c.capable), c.next) << c.quality << " " << c.capable;
    EXPECT_EQ(QualityLevelFor(c.quality, c.capable), c.level) << c.quality << " " << c.capable;
  }
}

TEST(MenuRules, TheFrameRateCheckStepsDownWhileSlowAndEndsAtLowOrOnceFastEnough) {
  // The limit is 50 frames a second: 49.9 steps down, 50.0 ends the check.
  const struct {
    int quality;
    float fps;
    int after;
    bool again;
  } cases[] = {{0, 45.0f, 1, true},
               {1, 49.9f, 2, true},
               {2, 30.0f, kQualityLow, false},
               {0, 50.0f, 0, false},
               {1, 60.0f, 1, false}};
  for (const auto& c : cases) {
    const FpsCheckStep step = StepFpsCheck(c.quality, c.fps);
    EXPECT_EQ(step.quality, c.after) << c.quality << " at " << c.fps;
    EXPECT_EQ(step.checkAgain, c.again) << c.quality << " at " << c.fps;
  }
}

TEST(MenuRules, FeatureButtonsFollowTheSaveAndTheRoomMapIsOfferedOnce) {
  const std::vector<int> saved = {1, 0, 0, 1};
  const bool shown[] = {true, false, false, true, false};  // 4: past a short save
  for (int id = 0; id < 5; ++id)
    EXPECT_EQ(FeatureButtonShown(saved, id), shown[id]) << id;
  // A negative id must be answered before it is used as an index.
  EXPECT_FALSE(FeatureButtonShown(saved, -1));

  const std::vector<int> roomsOpen = {0, 0, 1, 0};
  // The price passed in is 25, so 25 gems suffice and 24 do not. The last row refuses even 1000
  // gems because of its button list alone.
  const struct {
    bool checkRoom;
    const std::vector<int>* buttons;
    int gems;
    bool offered;
  } cases[] = {{true, &saved, 25, true},
               {true, &saved, 24, false},
               {false, &saved, 25, false},
               {true, &roomsOpen, 1000, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(OffersRoomUnlock(c.checkRoom, *c.buttons, c.gems, 25), c.offered)
        << c.checkRoom << " " << c.gems;
  }
}

}  // namespace
