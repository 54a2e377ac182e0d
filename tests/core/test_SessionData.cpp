/*
 * Checks that a run's state has one owner and starts clean. The scene tests build small scenes
 * from JSON text: the first SessionData registers itself in the class-wide pointer, a second one
 * removes itself, and a new scene brings back the defaults, also for static fields of other
 * classes. The remaining tests read the constant tables in StaticData and need no scene.
 */
#include "core/SessionData.h"

#include <algorithm>

#include "controls/ControlManager.h"
#include "core/StaticData.h"
#include "core/UIManager.h"
#include "menus/ShopMenu.h"
#include "platform/assets/SceneManager.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Random.h"
#include "platform/scene/Scene.h"
#include "sound/AmbientManager.h"
#include "support/EngineFixture.h"
#include "view/CameraManager.h"

namespace {

class SessionDataTest : public EngineFixture {};

TEST_F(SessionDataTest, SecondObjectRemovesItselfAndReloadRegistersAgain) {
  LoadScene(
      R"({ "objects": [ { "name": "SessionData", "components": [ { "type": "SessionData" } ] },
                              { "name": "Extra", "components": [ { "type": "SessionData" } ] } ] })");
  Scene* scene = SceneManager::GetActiveScene();
  ASSERT_TRUE(SessionData::data);
  EXPECT_EQ(SessionData::data->gameObject()->name, "SessionData");
  // Extra is only looked for after a step, which gives its removal time to take effect.
  Step();
  EXPECT_EQ(scene->Find("Extra"), nullptr);
  EXPECT_EQ(SessionData::data->LevelType, SessionData::LvlType::simple);

  // The old object is changed so that the zero below can only come from a new one.
  SessionData::data->UsedCoins = 12;
  LoadScene(
      R"({ "objects": [ { "name": "Again", "components": [ { "type": "SessionData" } ] } ] })");
  ASSERT_TRUE(SessionData::data);
  EXPECT_EQ(SessionData::data->gameObject()->name, "Again");
  EXPECT_EQ(SessionData::data->UsedCoins, 0);  // a new run starts from the defaults
}

TEST_F(SessionDataTest, ANewRunStateStartsTheClassWideFieldsOfTheLastSceneAfresh) {
  // Static fields survive a scene change, so each is first given a value other than the one
  // expected after the load.
  AmbientManager::isUsed.fill(true);
  AmbientManager::curTrackID = 3;
  CameraManager::tar_offset_pos = {0, 64, -50};
  ControlManager::tap_distance = 40.0f;
  UIManager::uiAnim.resize(19);
  ShopMenu::CoinsPrices = {"0.99", "1.99", "2.99"};
  LoadScene(R"({ "objects": [ { "name": "Run", "components": [ { "type": "SessionData" } ] } ] })");
  EXPECT_EQ(std::count(AmbientManager::isUsed.begin(), AmbientManager::isUsed.end(), true), 0);
  EXPECT_EQ(AmbientManager::curTrackID, 0);
  EXPECT_EQ(CameraManager::tar_offset_pos, Vector3(0, 0, 1));
  EXPECT_EQ(ControlManager::tap_distance, 0.0f);
  EXPECT_TRUE(UIManager::uiAnim.empty());
  EXPECT_TRUE(ShopMenu::CoinsPrices.empty());
}

TEST(StaticDataTest, RewardTablesCoverEveryOutcome) {
  const struct {
    int outcome;
    float coins, gems;
  } table[] = {{0, 0.5f, 3}, {1, 0.1f, 1}, {2, 0.25f, 2}, {3, 0.35f, 1.5f}};
  for (const auto& row : table) {
    EXPECT_FLOAT_EQ(StaticData::WinReward[static_cast<size_t>(row.outcome)], row.coins);
    EXPECT_FLOAT_EQ(StaticData::WinGemsReward[static_cast<size_t>(row.outcome)], row.gems);
  }
  EXPECT_STREQ(StaticData::RewardTypeName(StaticData::rewardType::rewardedGetDouble),
               "rewardedGetDouble");
}

TEST(StaticDataTest, BonusGapIsThreeToSixNeverSeven) {
  // A fixed seed makes the 2000 draws the same on every run.
  Random::InitState(7);
  // Eight slots, so a drawn 7 would be recorded rather than written past the end.
  bool seen[8] = {};
  for (int i = 0; i < 2000; ++i) {
    seen[Random::Range(StaticData::BonusLvlNext[0], StaticData::BonusLvlNext[1])] = true;
  }
  EXPECT_TRUE(seen[3] && seen[4] && seen[5] && seen[6]);
  EXPECT_FALSE(seen[7] || seen[2]);
}

}  // namespace
