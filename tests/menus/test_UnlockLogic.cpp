// The menu's feature buttons follow the saved unlock flags, and the room map is offered only
// to a player who could afford a room and has not opened the map yet.

#include "menus/UnlockLogic.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/UIManager.h"
#include "menus/MainMenu.h"
#include "menus/ScreenState.h"
#include "menus/UnlockRule.h"
#include "platform/assets/SceneManager.h"
#include "platform/locale/Localization.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITestTools.h"
#include "rooms/RoomManager.h"
#include "save/DataCurrency.h"
#include "save/DataUser.h"
#include "support/GameFixture.h"

namespace {

// Each test boots the game, puts gems and unlock flags straight into the save data and calls
// VerifyUnlock. It then reads the outcome from the menu's buttons and from whether RoomUnlocked is
// shown. Two tests go on to tap that screen's buttons and follow the effect into the save, one of
// them across a restart. The last test casts rays at the buttons of hidden screens instead.
constexpr int kPrice = RoomManager::kUnlockPrice;

class Unlocks : public GameFixture {
 protected:
  void SetUp() override { Boot(); }
  UnlockLogic& logic() { return *UnlockLogic::Instance; }
  DataUser& user() { return *DataUser::data; }
  // Reads each button's own active flag, so the result does not depend on whether the menu around
  // it is shown. Comparing the whole vector also checks the number and order of the buttons.
  std::vector<bool> Visible() {
    std::vector<bool> out;
    for (const Ref<GameObject>& b : MainMenu::Instance->obj_buttons)
      out.push_back(b->activeSelf());
    return out;
  }
};

TEST_F(Unlocks, ButtonsFollowTheSavedFlagsAndTheMapIsOfferedOnlyWhenAffordable) {
  const struct {
    // The third flag is the map's: with it set, twice the price still brings no offer, while the
    // same price with all flags clear does, provided checkRoom is true.
    std::vector<int> flags;
    int gems;
    bool checkRoom;
    std::vector<bool> visible;
    bool offered;
  } cases[] = {
      {{1, 0, 0, 1}, 0, true, {true, false, false, true}, false},
      {{0, 0, 0, 0}, kPrice - 1, true, {false, false, false, false}, false},
      {{0, 0, 0, 0}, kPrice, true, {false, false, false, false}, true},
      {{0, 0, 0, 0}, kPrice, false, {false, false, false, false}, false},
      {{0, 0, 1, 0}, kPrice * 2, true, {false, false, true, false}, false},
      // A damaged save with a short array hides what it lacks.
      {{1}, 0, true, {true, false, false, false}, false},
  };
  for (const auto& c : cases) {
    // An offer left open by an earlier case would otherwise count for this one: the third case
    // opens it and the fourth expects it closed.
    UIManager::HideUI(UIManager::id::RoomUnlocked, true);
    user().unlock_buttons = c.flags;
    DataCurrency::data->gems = c.gems;
    // A value other than the expected 0, so that the check below proves the call wrote it. The
    // header text is emptied for the same reason.
    logic().unlockID = 5;
    logic().text_unlock_map_head->text = "";
    logic().VerifyUnlock(true, true, true, c.checkRoom, true);
    const auto label = ::testing::Message() << "gems " << c.gems << " checkRoom " << c.checkRoom;
    EXPECT_EQ(Visible(), c.visible) << label;
    EXPECT_EQ(IsShown(UIManager::id::RoomUnlocked), c.offered) << label;
    if (c.offered) {
      EXPECT_EQ(logic().text_unlock_map_head->text, Localization::Get("unlock_map_header_first"));
      EXPECT_EQ(logic().unlockID, 0);
    }
  }
}

TEST_F(Unlocks, LaterUnlocksTheMapSavesItAndOffersNothingMore) {
  DataCurrency::data->gems = kPrice;
  logic().VerifyUnlock(true, true, true, true, true);
  Step(40);  // past the input pause
  ASSERT_TRUE(IsShown(UIManager::id::RoomUnlocked));

  ASSERT_TRUE(UITestTools::Click("UI/RoomUnlocked/Later"));
  EXPECT_FALSE(IsShown(UIManager::id::RoomUnlocked));
  // The map's button appears at once, with no further VerifyUnlock call in between.
  EXPECT_EQ(Visible(), (std::vector<bool>{false, false, true, false}));
  EXPECT_EQ(user().unlock_rooms[0], 1);

  logic().VerifyUnlock(true, true, true, true, true);
  EXPECT_FALSE(IsShown(UIManager::id::RoomUnlocked));

  Restart();
  // Read after the restart, so the flags must have come through the save.
  EXPECT_EQ(DataUser::data->unlock_buttons, (std::vector<int>{0, 0, 1, 0}));
  EXPECT_EQ(DataUser::data->unlock_rooms[0], 1);
}

TEST_F(Unlocks, OpenTheMapGoesFromTheMenuStraightToTheRoomScreen) {
  DataCurrency::data->gems = kPrice;
  logic().VerifyUnlock(true, true, true, true, true);
  Step(40);  // past the input pause
  ASSERT_TRUE(UITestTools::Click("UI/RoomUnlocked/Open"));
  EXPECT_EQ(user().unlock_buttons[kRoomsButton], 1);
  EXPECT_FALSE(IsShown(UIManager::id::RoomUnlocked));
  EXPECT_FALSE(IsShown(UIManager::id::MenuMain));
  EXPECT_TRUE(IsShown(UIManager::id::Room));
  EXPECT_TRUE(RoomManager::Instance->IsOpened());
}

// Screens stand over the menu in the UI root; hidden, none may take a tap.
TEST_F(Unlocks, HiddenScreensLetTapsThrough) {
  Step(120);
  const Transform* ui = SceneManager::GetActiveScene()->Find("UI")->transform();
  for (const char* name :
       {"Room", "RoomUnlocked", "SkinsUnlockd", "SkinsManager", "RewardGift", "RewardCountry"}) {
    const Transform* screen = ui->Find(name);
    ASSERT_NE(screen, nullptr) << name;
    // The true argument includes inactive buttons; without it a hidden screen could yield none and
    // the loop would pass unchecked.
    for (const Button* button : screen->gameObject()->GetComponentsInChildren<Button>(true)) {
      Vector2 at;
      ASSERT_TRUE(UITestTools::ScreenCenter(*button->gameObject(), at));
      // Hits on the menu underneath are fine; only an object belonging to the hidden screen fails.
      for (const GameObject* hit : EventSystem::current->RaycastAll(at))
        EXPECT_FALSE(hit->transform()->IsChildOf(screen))
            << name << ": " << hit->name << " takes a tap while hidden";
    }
  }
}

}  // namespace
