// A first session played only through the screen, as a finger would: the menu, Play, holding
// and sweeping over the machine until the level ends, the results paying in stages, Continue,
// the menu with the room moved on, and a restart that finds the progress kept.

#include <cmath>

#include "core/IngameLogic.h"
#include "core/SessionData.h"
#include "core/UIAnimation.h"
#include "core/UIManager.h"
#include "economy/GameResults.h"
#include "level/HelpLogic.h"
#include "menus/GameHUD.h"
#include "platform/assets/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/locale/Localization.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITestTools.h"
#include "rooms/RoomManager.h"
#include "save/DataCurrency.h"
#include "save/DataProgress.h"
#include "save/DataUser.h"
#include "support/GameFixture.h"

namespace {

using Id = UIManager::id;

class FirstSession : public GameFixture {
 protected:
  void SetUp() override { Input::SetBackend(std::make_unique<ScriptedInput>()); }
  ScriptedInput& finger() { return *Input::GetBackend<ScriptedInput>(); }
  bool Shown(Id id) { return UIManager::uiAnim[static_cast<size_t>(id)]->group->blocksRaycasts; }
  // A tap on the object at `path` under the UI root: down and up at its centre, through the
  // input module and the event system's ray cast.
  void Tap(const char* path) {
    GameObject* obj = SceneManager::GetActiveScene()->Find(std::string("UI/") + path);
    ASSERT_NE(obj, nullptr) << path;
    Vector2 at;
    ASSERT_TRUE(UITestTools::ScreenCenter(*obj, at)) << path;
    finger().Press(at);
    Step();
    finger().Release();
    Step();
  }
  int Coins() {
    const DataUser& user = *DataUser::data;
    return DataCurrency::data->coins.At(user.coin_type, user.coin_id);
  }
  std::string Hud() { return GameHUD::Instance->text_room->text; }
  std::string HudFor(int done) {
    return Localization::Get("room00") + ": <color=green>" + std::to_string(done) + "/" +
           std::to_string(RoomManager::Instance->GetThingsCount(0));
  }
};

TEST_F(FirstSession, PlayAWholeLevelThroughTheScreenAndFindItKeptAfterARestart) {
  Boot();
  ASSERT_TRUE(SessionData::data->first_launch);
  Step(60);
  ASSERT_TRUE(Shown(Id::MenuMain));
  EXPECT_EQ(Hud(), HudFor(0));

  Tap("MenuMain/Play");
  EXPECT_FALSE(Shown(Id::MenuMain));
  for (int i = 0; i < 120 && !Shown(Id::IngameHUD); ++i)
    Step();
  ASSERT_TRUE(Shown(Id::IngameHUD)) << "the level never began";
  EXPECT_TRUE(HelpLogic::Instance->isHelp);  // a new player is shown how to drop coins
  Step(12);                                  // the input gate opens

  // Hold and sweep the aim across the machine, as the bot does, until the level settles.
  IngameLogic& logic = *IngameLogic::Instance;
  float t = 0.0f;
  finger().Press({540.0f, 700.0f});
  Step();
  EXPECT_FALSE(HelpLogic::Instance->isHelp);
  while (!logic.isFinished && t < 120.0f) {
    t += 1.0f / 60.0f;
    finger().Move({540.0f + 420.0f * std::sin(t * 1.3f), 700.0f});
    Step();
  }
  finger().Release();
  ASSERT_TRUE(logic.isFinished) << "the level did not end in two minutes";
  ASSERT_EQ(logic.gameResult, IngameLogic::FinishResult::win);
  EXPECT_TRUE(Shown(Id::GameResults));
  EXPECT_FALSE(Shown(Id::IngameHUD));

  // The staged animation pays about 0.55 s after the screen opens, not before.
  GameResults& results = *GameResults::Instance;
  const int beforePay = Coins();
  Step(24);  // 0.4 s
  EXPECT_FALSE(results.isReadyToNext);
  EXPECT_EQ(Coins(), beforePay);
  Step(12);  // 0.6 s
  EXPECT_TRUE(results.isReadyToNext);
  EXPECT_EQ(Coins(), beforePay + SessionData::data->RewardCoins);
  EXPECT_GT(SessionData::data->RewardCoins, 0);
  Step(30);

  Tap("GameResults/Next");
  EXPECT_FALSE(Shown(Id::GameResults));
  EXPECT_TRUE(Shown(Id::Loading));
  for (int i = 0; i < 240 && !Shown(Id::MenuMain); ++i)
    Step();
  ASSERT_TRUE(Shown(Id::MenuMain)) << "never back at the menu";
  EXPECT_EQ(DataUser::data->things_done[0], 1);
  EXPECT_EQ(Hud(), HudFor(1));
  Step(180);  // the last pending save of the results screen
  const int coins = Coins();

  Restart();
  EXPECT_FALSE(SessionData::data->first_launch);
  EXPECT_EQ(DataUser::data->things_done[0], 1);
  EXPECT_EQ(DataProgress::data->lvl_finish, 1);
  EXPECT_EQ(DataProgress::data->lvl_success, 1);
  EXPECT_EQ(Coins(), coins);
  Step(60);
  EXPECT_TRUE(Shown(Id::MenuMain));
  EXPECT_EQ(Hud(), HudFor(1));
}

}  // namespace
