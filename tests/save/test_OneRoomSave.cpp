// A save written by the one-room game (two levels played: one thing of room 0 done, 408
// coins) loads into the four-room game with nothing lost and the new rooms at their defaults.

#include <gtest/gtest.h>

#include <filesystem>

#include "core/SessionData.h"
#include "core/StaticData.h"
#include "platform/storage/PlayerPrefs.h"
#include "rooms/RoomMain.h"
#include "rooms/RoomManager.h"
#include "save/DataCurrency.h"
#include "save/DataGame.h"
#include "save/DataProgress.h"
#include "save/DataUser.h"
#include "support/GameFixture.h"

namespace {

class OneRoomSave : public GameFixture {
 protected:
  void SetUp() override {
    std::filesystem::copy(PT_ONE_ROOM_SAVE, saves.str(),
                          std::filesystem::copy_options::overwrite_existing |
                              std::filesystem::copy_options::recursive);
    PlayerPrefs::Reload();
  }

  void ExpectNothingLost() {
    const DataUser& user = *DataUser::data;
    EXPECT_FALSE(SessionData::data->first_launch);
    EXPECT_EQ(user.cur_room, 0);
    ASSERT_GE(user.things_done.size(), static_cast<size_t>(StaticData::MaxRooms));
    ASSERT_GE(user.unlock_rooms.size(), static_cast<size_t>(StaticData::MaxRooms));
    ASSERT_GE(user.random_thing.size(), static_cast<size_t>(StaticData::MaxRooms));
    EXPECT_EQ(user.things_done[0], 1);
    for (size_t room = 1; room < static_cast<size_t>(StaticData::MaxRooms); ++room) {
      EXPECT_EQ(user.things_done[room], 0) << room;
      EXPECT_EQ(user.unlock_rooms[room], 0) << room;
      EXPECT_EQ(user.random_thing[room], -1) << room;
    }
    EXPECT_TRUE(user.unlock_coins.At(0, 0));
    EXPECT_EQ(DataCurrency::data->coins.At(0, 0), 408);
    EXPECT_EQ(DataCurrency::data->gems, 0);
    EXPECT_EQ(DataProgress::data->lvl_finish, 2);
    EXPECT_EQ(DataProgress::data->lvl_success, 1);
    EXPECT_EQ(DataProgress::data->lvl_bonus, 2);
    EXPECT_EQ(DataGame::data->difficulty, 2);
    // The room stands as it was left: its one thing in place.
    EXPECT_EQ(RoomManager::Instance->loadedRoomID, 0);
    EXPECT_EQ(RoomManager::Instance->rooms[0]->getThingsCount(), 12);
  }
};

TEST_F(OneRoomSave, LoadsWithNothingLostAndKeepsItOverARestart) {
  Boot();
  ExpectNothingLost();
  Restart();
  ExpectNothingLost();
}

}  // namespace
