// The room map as the player uses it: taps on its buttons browse the catalogue with
// wrap-around, open a room for 25 gems, and the labels follow the browsed room.

#include "menus/RoomScreen.h"

#include <gtest/gtest.h>

#include <string>

#include "core/SessionData.h"
#include "core/UIManager.h"
#include "menus/ScreenState.h"
#include "menus/ShopMoreCurrency.h"
#include "platform/anim/Animator.h"
#include "platform/assets/SceneManager.h"
#include "platform/locale/Localization.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITestTools.h"
#include "rooms/RoomManager.h"
#include "save/DataCurrency.h"
#include "save/DataUser.h"
#include "support/GameFixture.h"

namespace {

// A room named in the texts shows its name; one without a name of its own is numbered.
std::string RoomName(int id) {
  // The zero is part of the term, so id 0 asks for room00 and id 9 for room09; the scheme holds
  // for ids below 10. The number shown to the player is one higher, so room 9 without a name reads
  // as number 10.
  const std::string term = "room0" + std::to_string(id);
  return Localization::HasTerm(term)
             ? Localization::Get(term)
             : Localization::Get("room_number") + " " + std::to_string(id + 1);
}

// Opens the room map over the booted game with a catalogue of three rooms. Labels and buttons are
// found by their path below UI/Room, so renaming an object in the scene breaks these tests.
class RoomMap : public GameFixture {
 protected:
  void SetUp() override {
    Boot();
    RoomManager::Instance->maxRooms = 3;
    RoomManager::Instance->ShowRoomSelection();
    Step(20);
  }
  static std::string Label(const char* path) {
    GameObject* obj = SceneManager::GetActiveScene()->Find(std::string("UI/Room/") + path);
    const Text* text = obj != nullptr ? obj->GetComponent<Text>() : nullptr;
    // A missing label gives a text with its path instead of a null pointer, so the comparison
    // fails and names what was not found.
    return text != nullptr ? text->text : "(no label " + std::string(path) + ")";
  }
  static bool Active(const char* path) {
    const GameObject* obj = SceneManager::GetActiveScene()->Find(std::string("UI/Room/") + path);
    // The state in the hierarchy counts, so a button under a hidden panel is reported as inactive
    // even if it is itself switched on.
    return obj != nullptr && obj->activeInHierarchy();
  }
  void Tap(const char* path) {
    // A failed assertion here leaves only this helper, not the test that called it, so the checks
    // after a missed tap still run and may fail as well.
    ASSERT_TRUE(UITestTools::Click(std::string("UI/Room/") + path)) << path;
    Step();
  }
  // Gives a reference, so a test can also browse straight to a room by assigning to it; the labels
  // follow after the next Step.
  int& browsed() { return SessionData::data->TempCountry; }
};

TEST_F(RoomMap, ArrowsWrapAroundTheCatalogueAndTheLabelsFollow) {
  // Each row goes on from the room the previous one left. The third tap wraps from 2 to 0 and the
  // fourth from 0 back to 2, and the page is the room plus one.
  const struct {
    const char* button;
    int room;
    const char* page;
  } taps[] = {{"Arrows/Next", 1, "2 / 3"},
              {"Arrows/Next", 2, "3 / 3"},
              {"Arrows/Next", 0, "1 / 3"},
              {"Arrows/Prev", 2, "3 / 3"},
              {"Arrows/Prev", 1, "2 / 3"}};
  for (const auto& t : taps) {
    Tap(t.button);
    EXPECT_EQ(browsed(), t.room) << t.button;
    EXPECT_EQ(Label("Card/Page"), t.page);
  }
}

TEST_F(RoomMap, LabelsShowTheBrowsedRoomsNameStateAndPrice) {
  // Opens room 1 without making it the current one, which gives the three states side by side: 0
  // current, 1 open, 2 locked.
  DataUser::data->unlock_rooms[1] = 1;
  DataCurrency::data->gems = 1234;
  const struct {
    int room;
    std::string name;
    const char* status;
    bool locked;
  } rooms[] = {{0, RoomName(0), "room_current", false},
               {1, RoomName(1), "room_open", false},
               {2, RoomName(2), "room_locked", true},
               // A room without a name of its own is numbered.
               {9, Localization::Get("room_number") + " 10", "room_locked", true}};
  for (const auto& r : rooms) {
    // Room 9 lies beyond the catalogue of three and cannot be reached with the arrows, so the room
    // is set directly.
    browsed() = r.room;
    Step();
    EXPECT_EQ(Label("Card/Name"), r.name);
    EXPECT_EQ(Label("Card/Status"), Localization::Get(r.status)) << r.room;
    EXPECT_EQ(Active("Card/Locked/Unlock"), r.locked) << r.room;
    EXPECT_EQ(Active("Card/Open/Play"), !r.locked) << r.room;
  }
  EXPECT_EQ(Label("Card/Locked/Unlock/Price"), "25 <sprite=1>");
  // Thousands are set apart with a space, so 1234 reads as 1 234.
  EXPECT_EQ(Label("Gems/Amount"), "<sprite=1> 1 234");
  EXPECT_TRUE(Active("Arrows/Next"));

  RoomManager::Instance->maxRooms = 1;
  browsed() = 0;
  Step();
  EXPECT_FALSE(Active("Arrows/Next")) << "one room: nothing to browse";
}

TEST_F(RoomMap, ANewLanguageRewritesTheOpenScreen) {
  // The language is shared by the whole test program, so the old one is kept and put back at the
  // end.
  const std::string before = Localization::currentLanguage();
  ASSERT_TRUE(Localization::SetLanguage("ru"));
  Step();
  EXPECT_EQ(Label("Card/Name"), Localization::Get("room00"));
  EXPECT_EQ(Label("Card/Status"), Localization::Get("room_current"));
  Localization::SetLanguage(before);
}

TEST_F(RoomMap, UnlockIsRefusedAt24GemsAndOpensTheRoomAt25) {
  Tap("Arrows/Next");
  DataCurrency::data->gems = 24;
  Tap("Card/Locked/Unlock");
  EXPECT_EQ(DataUser::data->unlock_rooms[1], 0);
  // 24 of the 25 gems are there, so the window must ask for exactly 1, and the room stays locked.
  EXPECT_EQ(ShopMoreCurrency::Instance->missing_gems, 1);
  EXPECT_TRUE(Active("Card/Locked/Unlock"));
  // The shortfall window opens and pauses taps for a quarter second; the player closes it.
  Step(20);
  ShopMoreCurrency::Instance->HideMoreCurrency();
  Step();

  // Exactly the price is enough: the gems drop to 0, and the room is opened and made current in
  // one go.
  DataCurrency::data->gems = 25;
  Tap("Card/Locked/Unlock");
  EXPECT_EQ(DataCurrency::data->gems, 0);
  EXPECT_EQ(DataUser::data->unlock_rooms[1], 1);
  EXPECT_EQ(DataUser::data->cur_room, 1);
  EXPECT_EQ(Label("Card/Status"), Localization::Get("room_current"));
  EXPECT_TRUE(IsShown(UIManager::id::Overlay));
  const GameObject* badge = SceneManager::GetActiveScene()->Find("UI/Room/Card/Open/Badge");
  EXPECT_TRUE(badge->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).IsName("show3"));
  // The overlay that held input during the payment goes once the lock has burst open.
  Step(static_cast<int>(RoomScreen::kUnlockCelebration * 60) + 2);
  // The celebration is given in seconds and turned into frames at 60 a second, with two spare
  // frames for the overlay to go.
  EXPECT_FALSE(IsShown(UIManager::id::Overlay));
  EXPECT_TRUE(Active("Card/Open/Play"));
}

TEST_F(RoomMap, PlayMovesToTheBrowsedOpenRoomAndBackKeepsTheCurrentOne) {
  DataUser::data->unlock_rooms[2] = 1;
  browsed() = 1;
  Step();
  // With room 1 locked there is no play button to tap, so the handler is called directly below. It
  // must refuse by itself and leave the map open.
  ASSERT_FALSE(Active("Card/Open/Play"));
  RoomScreen* screen = SceneManager::GetActiveScene()->Find("UI/Room")->GetComponent<RoomScreen>();
  screen->SelectPlay();
  EXPECT_TRUE(RoomManager::Instance->IsOpened()) << "a locked room cannot be played";

  Tap("Back");
  EXPECT_FALSE(RoomManager::Instance->IsOpened());
  // Browsing alone changes nothing: room 1 was being looked at, yet leaving with Back keeps room
  // 0.
  EXPECT_EQ(DataUser::data->cur_room, 0);

  Step(90);  // back in the menu once the loading screen has gone
  RoomManager::Instance->ShowRoomSelection();
  Step(20);
  browsed() = 2;
  Step();
  Tap("Card/Open/Play");
  EXPECT_FALSE(RoomManager::Instance->IsOpened());
  EXPECT_EQ(DataUser::data->cur_room, 2);
  // Moving to another room closes the map and goes through the loading screen.
  EXPECT_TRUE(IsShown(UIManager::id::Loading));
}

}  // namespace
