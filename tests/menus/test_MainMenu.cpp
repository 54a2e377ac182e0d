// The main menu and the HUD strip: what their labels say, which screens each button leaves
// shown, the feature buttons and the edition marker.

#include "core/SessionData.h"
#include "core/UIAnimation.h"
#include "core/UIManager.h"
#include "menus/ChineseVisibility.h"
#include "menus/GameHUD.h"
#include "menus/MainMenu.h"
#include "platform/anim/Animator.h"
#include "platform/assets/SceneManager.h"
#include "platform/base/Screen.h"
#include "platform/locale/Localization.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITestTools.h"
#include "publisher/PublisherSdk.h"
#include "rooms/RoomManager.h"
#include "save/DataUser.h"
#include "support/GameFixture.h"

namespace {

using Id = UIManager::id;

// Boots the game to its main menu and checks what the player reads and which screens stay open.
// The tests change the user or session data first and then call ShowMenu, since that is when
// labels, the bonus image and feature buttons are brought up to date. Buttons are mostly pressed
// through their handlers; the test of leaving a level sends real clicks through the UI instead.
// The room term and edition tests stand apart and do not boot the game.
class Menu : public GameFixture {
 protected:
  void SetUp() override {
    Boot();
    Step(120);  // past the menu's own show
  }
  MainMenu& menu() { return *MainMenu::Instance; }
  DataUser& user() { return *DataUser::data; }
  int Things() { return RoomManager::Instance->GetThingsCount(0); }
  std::string Hud() { return GameHUD::Instance->text_room->text; }
  // Shown, or on its way in: the screen's group takes taps only then.
  bool Shown(Id id) { return UIManager::uiAnim[static_cast<size_t>(id)]->group->blocksRaycasts; }
};

// The number is padded, not cut: 3 becomes 03, while 123 keeps its three digits.
TEST(RoomTerm, RoomIdsHaveAtLeastTwoDigits) {
  const struct {
    int room;
    const char* term;
  } cases[] = {{0, "room00"}, {3, "room03"}, {12, "room12"}, {123, "room123"}};
  for (const auto& c : cases)
    EXPECT_EQ(GameHUD::RoomTerm(c.room), c.term);
}

TEST_F(Menu, PlayLabelSaysWhetherTheRoomStillHasThingsToCollect) {
  const struct {
    int missing;
    const char* headline;
  } cases[] = {{1, "room_collect"}, {0, "room_done"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.headline);
    // One short of the room's total still asks the player to collect; reaching the total switches
    // the headline to done.
    user().things_done[0] = Things() - c.missing;
    menu().ShowMenu();
    // The headline and the play word share one text, with size tags setting 45 for the first line
    // and 80 for the second.
    const std::string expected = "<size=45>" + Localization::Get(c.headline) + "\n<size=80>" +
                                 Localization::Get("menu_play");
    EXPECT_EQ(menu().playText, expected);
    EXPECT_EQ(menu().text_play->text, expected);
  }
}

TEST_F(Menu, HudLineNamesTheRoomWithAGreenCounterOrTheBonusLevel) {
  user().things_done[0] = 4;
  SessionData::data->LevelType = SessionData::LvlType::simple;
  menu().ShowMenu();
  EXPECT_EQ(Hud(), Localization::Get("room00") + ": <color=green>4/" + std::to_string(Things()));
  EXPECT_FALSE(menu().img_bonus->enabled);

  // Changing the type alone does not touch the labels; the ShowMenu after it does.
  SessionData::data->LevelType = SessionData::LvlType::bonus;
  menu().ShowMenu();
  EXPECT_EQ(Hud(), Localization::Get("type_bonus"));
  EXPECT_TRUE(menu().img_bonus->enabled);
}

TEST_F(Menu, EachButtonLeavesTheRightScreensShown) {
  const struct {
    const char* name;
    // A pointer to the handler lets one loop press each button in turn.
    void (MainMenu::*select)();
    bool menuShown, hudShown, currencyShown;
  } cases[] = {
      {"settings", &MainMenu::SelectSettings, false, false, false},
      {"rooms", &MainMenu::SelectRooms, false, false, true},
      {"chest", &MainMenu::SelectChest, false, false, true},
      {"bonus", &MainMenu::SelectBonus, false, false, true},
      {"skins", &MainMenu::SelectSkins, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Reopens the menu so that each case starts from it, whatever screens the previous button
    // closed.
    menu().ShowMenu();
    (menu().*c.select)();
    EXPECT_EQ(Shown(Id::MenuMain), c.menuShown);
    EXPECT_EQ(Shown(Id::GameHUD), c.hudShown);
    EXPECT_EQ(Shown(Id::GameCurrencyUI), c.currencyShown);
  }
  // Only the first case opens the settings, so this also shows that nothing in the later cases
  // closes them.
  EXPECT_TRUE(Shown(Id::Settings));
}

TEST_F(Menu, TheShopButtonOpensTheShop) {
  menu().SelectShop();
  EXPECT_FALSE(Shown(Id::MenuMain));
  EXPECT_TRUE(Shown(Id::ShopMenu));
}

TEST_F(Menu, ALevelLeftByItsMenuButtonLeavesNothingOverTheSettingsGear) {
  StartLevel();
  Step(30);
  ASSERT_TRUE(Shown(Id::IngameHUD));
  ASSERT_TRUE(UITestTools::Click("UI/IngameHUD/Menu"));
  // Leaving goes through the loading screen, so the menu is not ready to be checked right after
  // the click.
  Step(240);  // the loading screen's second, the room and the menu's show
  EXPECT_TRUE(Shown(Id::MenuMain));
  EXPECT_FALSE(Shown(Id::IngameHUD));
  // Clicks by path instead of calling the handler, so a level screen left on top would show up as
  // a failure here.
  ASSERT_TRUE(UITestTools::Click("UI/MenuMain/Settings"));
  EXPECT_TRUE(Shown(Id::Settings));
}

TEST_F(Menu, TheLoadingTitleStandsOnTheMenuTitleSoTheCrossFadeShowsOne) {
  const Scene& scene = *SceneManager::GetActiveScene();
  const GameObject* loading = scene.Find("UI/Loading/Title");
  const GameObject* title = scene.Find("UI/MenuMain/Title");
  ASSERT_TRUE(loading != nullptr && title != nullptr);
  // Equal sizes matter as much as equal centres: with either one off, two titles would be seen
  // during the fade.
  EXPECT_EQ(loading->GetComponent<Text>()->fontSize, title->GetComponent<Text>()->fontSize);
  // The screen size is static and outlives this test, so it is kept here and put back at the end.
  const int width = Screen::width, height = Screen::height;
  // A 16:9 phone, a tall one and a tablet.
  for (const Vector2& size : {Vector2(1080, 1920), Vector2(1080, 2400), Vector2(1536, 2048)}) {
    SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
    Screen::width = static_cast<int>(size.x);
    Screen::height = static_cast<int>(size.y);
    Vector2 a, b;
    ASSERT_TRUE(UITestTools::ScreenCenter(*loading, a) && UITestTools::ScreenCenter(*title, b));
    // Centres are compared in screen units after layout, so differing anchors are fine as long as
    // both titles land within half a unit.
    EXPECT_NEAR(a.x, b.x, 0.5f);
    EXPECT_NEAR(a.y, b.y, 0.5f);
  }
  Screen::width = width;
  Screen::height = height;
}

TEST_F(Menu, FeatureButtonsFollowTheirUnlocksEachTimeTheMenuOpens) {
  ASSERT_EQ(menu().ButtonsCount(), 4);
  // Entries match the buttons by index: 1, 0, 0, 1 leaves the first and last showing and hides the
  // two between.
  user().unlock_buttons = {1, 0, 0, 1};
  menu().ShowMenu();
  for (int id = 0; id < 4; ++id)
    EXPECT_EQ(menu().obj_buttons[static_cast<size_t>(id)]->activeSelf(), id == 0 || id == 3) << id;
  // The shop offer is switched by its own call, not through the unlock list.
  menu().ShopOfferVisibility(false);
  EXPECT_FALSE(menu().obj_shop_offer->activeSelf());
}

class Edition : public EngineFixture {};

TEST_F(Edition, MarkedObjectsStayOnlyInTheirOwnEdition) {
  // The expectations below hold only outside the China edition; in it the two objects would change
  // places.
  ASSERT_FALSE(PublisherSdk::IsChinaApp());
  LoadScene(R"({ "objects": [
    { "name": "China", "components": [ { "type": "ChineseVisibility", "shouldBeShown": true } ] },
    { "name": "World", "components": [ { "type": "ChineseVisibility", "shouldBeShown": false } ] } ] })");
  const Scene& scene = *SceneManager::GetActiveScene();
  // An object stays active when its shouldBeShown equals the edition check: true against false
  // hides this one, false against false keeps the other.
  EXPECT_FALSE(scene.Find("China")->activeSelf());
  EXPECT_TRUE(scene.Find("World")->activeSelf());
}

}  // namespace
