// The room-selection screen: browsing wraps around the catalogue, unlocking costs 25 gems, and
// a player who earns a room's price gets from the menu into a new room.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/SessionData.h"
#include "core/UIManager.h"
#include "menus/ScreenState.h"
#include "menus/ShopMoreCurrency.h"
#include "menus/UnlockLogic.h"
#include "platform/assets/SceneManager.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UITestTools.h"
#include "rooms/RoomMain.h"
#include "rooms/RoomManager.h"
#include "rooms/RoomThumbnail.h"
#include "save/DataCurrency.h"
#include "save/DataUser.h"
#include "support/GameFixture.h"

namespace {

// Drives the room-selection screen of a booted game, partly through direct calls to the room
// manager and partly through taps on the real buttons. The browsed index lives in the session
// data, apart from the player's current room in the user save, so browsing alone moves the first
// and a paid unlock moves the second. Gems link the parts: they decide between unlocking and the
// shop, and whether the map is offered. The last tests read the built scene for layout and for the
// thumbnail's colours, comparing these with the materials of the browsed slot.
class RoomSelection : public GameFixture {
 protected:
  void SetUp() override { Boot(); }
  RoomManager& rooms() { return *RoomManager::Instance; }
  // Returned by reference, so a test can put the screen on a room without tapping through the
  // arrows.
  int& browsed() { return SessionData::data->TempCountry; }
};

TEST_F(RoomSelection, NextAndPrevWrapAroundTheCatalogue) {
  rooms().maxRooms = 3;
  const struct {
    int from;
    bool next;
    int to;
  } cases[] = {{2, true, 0}, {0, true, 1}, {0, false, 2}, {2, false, 1}};
  for (const auto& c : cases) {
    browsed() = c.from;
    c.next ? rooms().NextRoom() : rooms().PrevRoom();
    EXPECT_EQ(browsed(), c.to) << c.from << (c.next ? " next" : " prev");
  }
  // The last case left index 1 browsed, already outside a catalogue of one room; the step must
  // still land on 0.
  rooms().maxRooms = 1;
  rooms().NextRoom();
  EXPECT_EQ(browsed(), 0);
}

TEST_F(RoomSelection, UnlockTakesTwentyFiveGemsOrOffersTheMissingOnes) {
  DataUser& user = *DataUser::data;
  DataCurrency& currency = *DataCurrency::data;
  ShopMoreCurrency& shop = *ShopMoreCurrency::Instance;
  browsed() = 2;

  // One gem short of the price of 25: the shop opens asking for 25 - 24 = 1, and neither the gems,
  // the unlock flag nor the current room may change.
  currency.gems = 24;
  rooms().UnlockRoom();
  EXPECT_EQ(shop.shown, 1);
  EXPECT_EQ(shop.missing_gems, 1);
  EXPECT_EQ(currency.gems, 24);
  EXPECT_EQ(user.unlock_rooms[2], 0);
  EXPECT_EQ(user.cur_room, 0);

  // 30 - 25 leaves 5. The shop's count stays at the 1 from the refusal above, which shows that a
  // paid unlock does not open it again. Unlocking also makes the room current.
  currency.gems = 30;
  rooms().UnlockRoom();
  EXPECT_EQ(shop.shown, 1);
  EXPECT_EQ(currency.gems, 5);
  EXPECT_EQ(user.unlock_rooms[2], 1);
  EXPECT_EQ(user.cur_room, 2);
}

// The higher price is expected as long as some room other than the current one is locked. The
// current room counts as open whatever its flag says: with room 3 current, flags {1, 1, 1, 0}
// leave nothing to unlock, while {0, 1, 1, 0} still leave room 0.
TEST_F(RoomSelection, TheMapIsOfferedAtARoomsPriceWhileARoomIsStillLocked) {
  DataUser& user = *DataUser::data;
  const struct {
    int slots;
    int cur_room;
    std::vector<int> unlocked;
    int price;
  } cases[] = {
      {1, 0, {0}, RoomManager::kLowestUnlockPrice},
      {4, 0, {0, 0, 0, 0}, RoomManager::kUnlockPrice},
      {4, 3, {1, 1, 1, 0}, RoomManager::kLowestUnlockPrice},
      {4, 3, {0, 1, 1, 0}, RoomManager::kUnlockPrice},
      // A save too short for the catalogue counts the missing rooms as locked.
      {4, 0, {1, 1}, RoomManager::kUnlockPrice},
  };
  for (const auto& c : cases) {
    rooms().maxRooms = c.slots;
    user.cur_room = c.cur_room;
    user.unlock_rooms = c.unlocked;
    EXPECT_EQ(rooms().GetLowestUnlockPrice(), c.price)
        << c.slots << " rooms, in room " << c.cur_room;
  }
}

// The whole road in normal play: enough gems for a room offer the map, the map opens the next
// room for its price, and playing there loads that room's own content.
TEST_F(RoomSelection, GemsEarnedOpenTheMapAndTheNextRoom) {
  // Exactly one room's price, so the balance must be 0 after the unlock below.
  DataCurrency::data->gems = RoomManager::kUnlockPrice;
  UnlockLogic::Instance->VerifyUnlock(true, true, true, true, true);
  Step(40);  // past the input pause
  ASSERT_TRUE(IsShown(UIManager::id::RoomUnlocked));
  ASSERT_TRUE(UITestTools::Click("UI/RoomUnlocked/Open"));
  ASSERT_TRUE(IsShown(UIManager::id::Room));
  Step(20);

  ASSERT_TRUE(UITestTools::Click("UI/Room/Arrows/Next"));
  Step(2);
  EXPECT_EQ(browsed(), 1);
  ASSERT_TRUE(UITestTools::Click("UI/Room/Card/Locked/Unlock"));
  EXPECT_EQ(DataCurrency::data->gems, 0);
  EXPECT_EQ(DataUser::data->unlock_rooms[1], 1);
  Step(60);  // the opening's celebration lifts the overlay
  ASSERT_TRUE(UITestTools::Click("UI/Room/Card/Open/Play"));
  Step(60);

  EXPECT_EQ(DataUser::data->cur_room, 1);
  EXPECT_EQ(rooms().loadedRoomID, 1);
  const RoomMain& kitchen = *rooms().rooms[1];
  EXPECT_EQ(kitchen.getThingsCount(), 12);
  EXPECT_TRUE(IsShown(UIManager::id::MenuMain));
}

// Compares red, green and blue within 0.001; alpha is left out.
bool Near(const Color& a, const Color& b) {
  return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f;
}

// Needs no booted game, since the look is computed from a material built in memory. Without a
// texture the result is the material's colour unchanged.
TEST(RoomThumbnailLook, IsTheColourTimesTheTexturesAverage) {
  Material plain;
  plain.color = {0.2f, 0.4f, 0.6f, 1.0f};
  EXPECT_TRUE(Near(RoomThumbnail::Look(plain), plain.color));
  Material tiled = plain;
  tiled.color = {1.0f, 0.5f, 1.0f, 1.0f};
  // Two pixels in one row at four bytes each, so the pixel data must hold 2 * 1 * 4 = 8 bytes.
  tiled.mainTexture = std::make_shared<Texture>();
  tiled.mainTexture->width = 2;
  tiled.mainTexture->height = 1;
  // A black and a white tile: half of each channel.
  tiled.mainTexture->pixels = {0, 0, 0, 255, 255, 255, 255, 255};
  // Each channel averages (0 + 255) / 2, or 0.5 of full, so the colour (1, 0.5, 1) becomes (0.5,
  // 0.25, 0.5).
  EXPECT_TRUE(Near(RoomThumbnail::Look(tiled), Color(0.5f, 0.25f, 0.5f, 1.0f)));
}

// The menu's currency bar stays up over the map: the map's title and gems stand clear of it.
TEST_F(RoomSelection, TheMapsTitleStandsClearOfTheCurrencyBar) {
  rooms().ShowRoomSelection();
  Step(20);
  const Scene& scene = *SceneManager::GetActiveScene();
  for (const char* bar : {"UI/GameCurrencyUI/Coins", "UI/GameCurrencyUI/Gems"}) {
    for (const char* label : {"UI/Room/Title", "UI/Room/Gems"}) {
      const GameObject* a = scene.Find(bar);
      const GameObject* b = scene.Find(label);
      ASSERT_TRUE(a != nullptr && b != nullptr) << bar << " " << label;
      const Rect overlap = Rect::Intersect(a->GetComponent<RectTransform>()->GetWorldRect(),
                                           b->GetComponent<RectTransform>()->GetWorldRect());
      // Two rectangles are apart as soon as they miss each other on one axis, so one non-positive
      // side is enough. Edges that merely touch give 0 and pass.
      EXPECT_TRUE(overlap.width <= 0 || overlap.height <= 0) << bar << " covers " << label;
    }
  }
}

// Each browsed room shows its own picture, from its own slot's materials.
TEST_F(RoomSelection, TheThumbnailFollowsTheBrowsedRoomsLook) {
  const GameObject* thumb = SceneManager::GetActiveScene()->Find("UI/Room/Thumb");
  ASSERT_NE(thumb, nullptr);
  const RoomThumbnail& picture = *thumb->GetComponent<RoomThumbnail>();
  rooms().ShowRoomSelection();
  std::vector<Color> walls;
  for (int room = 0; room < rooms().maxRooms; ++room) {
    browsed() = room;
    // The index was written directly, so the picture has to notice the change by itself within
    // these frames.
    Step(2);
    const RoomMain& slot = *rooms().rooms[static_cast<size_t>(room)];
    // A slot's renderers are ordered edge, floor, wall, hence index 2 here and 0 and 1 below.
    const Color wall = slot.rends[2]->sharedMaterial()->color;
    EXPECT_TRUE(Near(picture.img_wall->color, wall)) << room;
    const float shade = RoomThumbnail::kShade;
    EXPECT_TRUE(Near(picture.img_wall_shaded->color,
                     Color(wall.r * shade, wall.g * shade, wall.b * shade, wall.a)))
        << room;
    EXPECT_TRUE(Near(picture.img_edge->color, slot.rends[0]->sharedMaterial()->color)) << room;
    // The floor is compared through its look, which takes in a texture's average; wall and edge
    // are compared by plain material colour.
    EXPECT_TRUE(
        Near(picture.img_floor->color, RoomThumbnail::Look(*slot.rends[1]->sharedMaterial())))
        << room;
    walls.push_back(picture.img_wall->color);
  }
  // Reads the first two entries, so the catalogue must hold at least two rooms.
  EXPECT_FALSE(Near(walls[0], walls[1])) << "the kitchen looks like the living room";
}

}  // namespace
