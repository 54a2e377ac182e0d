/*
 * Holds the player's progress and keeps its tables at the size the game expects. LoadStore lays
 * down defaults and reads the rows, then CheckLoaded fits lengths and bounds the numbers the store
 * can judge alone. Limits that depend on other content come from the callers of CheckRoom,
 * CheckRoomThings and CheckSkin. DefaultValues and CheckLoaded both take their sizes from MaxRooms
 * and MaxSkins, so the two must agree.
 */
#include "save/DataUser.h"

#include <algorithm>

#include "core/Counts.h"
#include "platform/reflect/TypeRegistry.h"
#include "save/SavedNumbers.h"

void DataUser::Reflect(TypeInfo<DataUser>& t) {
  t.Field("MaxRooms", &DataUser::MaxRooms).Field("MaxSkins", &DataUser::MaxSkins);
}

bool DataUser::Initialize() {
  return DataManager::Register(data, this);
}

// The constructor runs this with 32 rooms and 32 skins; LoadStore runs it again, so sizes set in
// between count by the time the file is read.
void DataUser::DefaultValues() {
  // Negative sizes from the scene make empty arrays rather than huge ones.
  const size_t rooms = static_cast<size_t>(std::max(0, MaxRooms));
  days_active = 0;
  days_ret = 0;
  days_prev = 0;
  iap_double_reward = false;
  coin_id = 0;
  coin_type = 0;
  cur_room = 0;
  random_thing.assign(rooms, -1);
  unlock_rooms.assign(rooms, 0);
  things_done.assign(rooms, 0);
  unlock_coins = DefaultSkins();
  unlock_buttons.assign(kMenuButtons, 0);
}

BoolGrid DataUser::DefaultSkins() const {
  const int skins = std::max(0, MaxSkins);
  BoolGrid unlocked(kCoinTypes, skins);
  // Without the guard, MaxSkins 0 would write to a cell the empty grid does not have.
  if (skins > 0) unlocked.At(0, 0) = 1;
  return unlocked;
}

int DataUser::ThingsDoneIn(int room) const {
  if (room < 0 || static_cast<size_t>(room) >= things_done.size()) return 0;
  return things_done[static_cast<size_t>(room)];
}

template <typename Row>
void DataUser::Rows(Row&& row) {
  row("days_active", days_active);
  row("days_ret", days_ret);
  row("days_prev", days_prev);
  row("iap_double_reward", iap_double_reward);
  row("coin_id", coin_id);
  row("coin_type", coin_type);
  row("cur_room", cur_room);
  row("random_thing", random_thing);
  row("unlock_rooms", unlock_rooms);
  row("things_done", things_done);
  row("unlock_skins", unlock_coins);
  row("unlock_buttons", unlock_buttons);
}

void DataUser::Load() {
  DataManager::LoadStore(*this);
  CheckLoaded();
}

void DataUser::Save() {
  DataManager::SaveStore(*this);
}

void DataUser::CheckLoaded() {
  // The per-room and per-skin tables keep one entry for every room and skin, whatever length
  // the file gave them, so that an index that is in range for the game is in range here.
  const size_t rooms = static_cast<size_t>(std::max(0, MaxRooms));
  FitLength(_path, "random_thing", random_thing, rooms, -1);
  FitLength(_path, "unlock_rooms", unlock_rooms, rooms, 0);
  FitLength(_path, "things_done", things_done, rooms, 0);
  // A saved 2 x 20 grid with MaxSkins 32 keeps its 20 columns and gets 12 locked ones.
  FitShape(_path, "unlock_skins", unlock_coins, DefaultSkins());
  FitLength(_path, "unlock_buttons", unlock_buttons, kMenuButtons, 0);
  ClampCount(_path, "days_active", days_active, kMaxCount);
  ClampCount(_path, "days_ret", days_ret, kMaxCount);
  CheckIndex(_path, "coin_type", coin_type, 0, kCoinTypes, 0);
  CheckIndex(_path, "coin_id", coin_id, 0, std::max(0, MaxSkins), 0);
  // How many things a room holds is known once its content has loaded (CheckRoomThings).
  ClampEach(_path, "things_done", things_done, 0, kMaxCount);
  ClampEach(_path, "random_thing", random_thing, -1, kMaxCount);
}

void DataUser::CheckRoom(int roomCount) {
  CheckIndex(_path, "cur_room", cur_room, 0, roomCount, 0);
}

// things_done is a count, so it may equal thingCount, while random_thing is an index and must stay
// below it. With 5 things, a count of 7 becomes 5 and an index of 5 becomes -1. One bounds test
// serves both arrays because both are sized from MaxRooms.
void DataUser::CheckRoomThings(int room, int thingCount) {
  if (room < 0 || static_cast<size_t>(room) >= things_done.size()) return;
  const auto r = static_cast<size_t>(room);
  if (things_done[r] > thingCount) {
    saved_numbers_detail::WarnFixed(
        _path, "things_done", std::to_string(things_done[r]),
        "0.." + std::to_string(thingCount) + " for room " + std::to_string(room),
        std::to_string(thingCount));
    things_done[r] = thingCount;
  }
  CheckIndex(_path, "random_thing", random_thing[r], -1, thingCount, -1);
}

void DataUser::CheckSkin(int skinsOfType) {
  CheckIndex(_path, "coin_id", coin_id, 0, skinsOfType, 0);
}

PT_REGISTER_COMPONENT(DataUser, Behaviour);
