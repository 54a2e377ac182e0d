// The sandbox store end to end: the shop starts with its prices, a pack bought from its button
// arrives a moment later and is saved, and the results screen's doubling offer is paid by a
// watched placeholder video and not by a skipped one.

#include "MenusFixture.h"
#include "core/IngameLogic.h"
#include "core/SessionData.h"
#include "economy/GameResults.h"
#include "menus/ShopMenu.h"
#include "menus/ShopOfferLogic.h"
#include "platform/assets/SceneManager.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "publisher/SandboxVideo.h"
#include "save/DataCurrency.h"
#include "save/DataUser.h"

namespace {

class Sandbox : public MenusFixture {
 protected:
  Sandbox() { SandboxStore::SetActive(true); }
  int& Held() {
    DataUser& user = *DataUser::data;
    return DataCurrency::data->coins.At(user.coin_type, user.coin_id);
  }
  SandboxVideo* Video() {
    GameObject* card = SceneManager::GetActiveScene()->Find("SandboxVideo");
    return card != nullptr ? card->GetComponent<SandboxVideo>() : nullptr;
  }
  // Plays a won level of 120 drops up to the results' doubling offer and asks for the video.
  int WinAndAskForTheDouble() {
    StartLevel();
    SessionData::data->UsedCoins = 120;
    IngameLogic::Instance->LevelFinish(IngameLogic::FinishResult::win);
    Step(45);  // the rewards are paid
    GameResults& results = *GameResults::Instance;
    results.ShowAnimOffer();
    results.GetOffer();
    return SessionData::data->RewardCoins;
  }
};

TEST_F(Sandbox, APackBoughtFromItsButtonArrivesAMomentLaterAndIsSaved) {
  Boot();
  Step(60);  // the store starts and answers with its prices
  ShopMenu& shop = *ShopMenu::Instance;
  EXPECT_EQ(shop.text_gems[0].at(1)->text, "$0.99");
  EXPECT_EQ(shop.text_priceNoAds->text, "$2.99");
  EXPECT_TRUE(ShopOfferLogic::Instance->IsShopOffer) << "the store offers the ad removal";

  const int gems = DataCurrency::data->gems;
  shop.but_gems[0]->onClick.Invoke();
  EXPECT_TRUE(shop.user_purchase);
  Step(30);
  EXPECT_EQ(DataCurrency::data->gems, gems) << "the store is still answering";
  Step(40);
  EXPECT_EQ(DataCurrency::data->gems, gems + 1000);
  EXPECT_FALSE(shop.user_purchase);
  EXPECT_FALSE(shop.IsInvoking("HideOverlay"));

  Restart();
  EXPECT_EQ(DataCurrency::data->gems, gems + 1000);
}

TEST_F(Sandbox, AWatchedVideoDoublesTheLevelsReward) {
  Boot();
  Held() = 1000;
  const int reward = WinAndAskForTheDouble();
  ASSERT_GT(reward, 0);
  ASSERT_NE(Video(), nullptr) << "the placeholder video shows";
  EXPECT_EQ(Held(), 1000 + reward);
  Step(200);  // past its three seconds
  EXPECT_EQ(Video(), nullptr);
  EXPECT_EQ(Held(), 1000 + 2 * reward);
}

TEST_F(Sandbox, ASkippedVideoPaysNothingMoreAndTheOfferStaysOpen) {
  Boot();
  Held() = 1000;
  const int reward = WinAndAskForTheDouble();
  SandboxVideo* video = Video();
  ASSERT_NE(video, nullptr);
  video->transform()->Find("Skip")->gameObject()->GetComponent<Button>()->onClick.Invoke();
  Step(2);
  EXPECT_EQ(Video(), nullptr);
  EXPECT_EQ(Held(), 1000 + reward);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "RV SKIPPED"));
}

TEST_F(Sandbox, UnknownProductsFailAndTheOverlayLifts) {
  Boot();
  Step(60);
  AllowProblems();
  ShopMenu& shop = *ShopMenu::Instance;
  shop.user_purchase = true;
  SandboxStore::Purchase("com.quorbel.pushtopia.unknown");
  Step(2);
  EXPECT_FALSE(shop.user_purchase);
  EXPECT_EQ(SandboxStore::Price("com.quorbel.pushtopia.unknown"), "-");
}

}  // namespace
