// The room-selection screen: browsing wraps around the catalogue, and unlocking costs 25 gems.

#include <gtest/gtest.h>

#include "core/SessionData.h"
#include "menus/ShopMoreCurrency.h"
#include "rooms/RoomManager.h"
#include "save/DataCurrency.h"
#include "save/DataUser.h"
#include "support/GameFixture.h"

namespace {

class RoomSelection : public GameFixture {
 protected:
  void SetUp() override { Boot(); }
  RoomManager& rooms() { return *RoomManager::Instance; }
  // Returned by reference, so a test can both place the browsed room and read where a step left
  // it.
  int& browsed() { return SessionData::data->TempCountry; }
};

TEST_F(RoomSelection, NextAndPrevWrapAroundTheCatalogue) {
  rooms().maxRooms = 3;
  // Both ends are covered with three rooms: next from 2 wraps to 0, and prev from 0 wraps to 2.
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
  // The last case left room 1 browsed, which is already outside a one-room catalogue; the step
  // must still land on 0.
  rooms().maxRooms = 1;
  rooms().NextRoom();
  EXPECT_EQ(browsed(), 0);
}

TEST_F(RoomSelection, UnlockTakesTwentyFiveGemsOrOffersTheMissingOnes) {
  DataUser& user = *DataUser::data;
  DataCurrency& currency = *DataCurrency::data;
  ShopMoreCurrency& shop = *ShopMoreCurrency::Instance;
  browsed() = 2;

  // One gem short of 25: the shop opens with 1 missing, and gems, lock and current room stay
  // untouched.
  currency.gems = 24;
  rooms().UnlockRoom();
  EXPECT_EQ(shop.shown, 1);
  EXPECT_EQ(shop.missing_gems, 1);
  EXPECT_EQ(currency.gems, 24);
  EXPECT_EQ(user.unlock_rooms[2], 0);
  EXPECT_EQ(user.cur_room, 0);

  currency.gems = 30;
  rooms().UnlockRoom();
  // Still 1 from the refusal above, so the paid unlock did not open the shop. 30 - 25 leaves 5
  // gems, and the unlocked room becomes the current one.
  EXPECT_EQ(shop.shown, 1);
  EXPECT_EQ(currency.gems, 5);
  EXPECT_EQ(user.unlock_rooms[2], 1);
  EXPECT_EQ(user.cur_room, 2);
}

}  // namespace
