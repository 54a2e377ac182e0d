/*
 * Holds the player's progress in memory and moves it to and from its save file through
 * DataManager. DefaultValues sizes the per-room and per-skin arrays from MaxRooms and MaxSkins,
 * and Load calls it before reading stored values over them. The other code reaches the store
 * through the static reference that Initialize passes to DataManager.
 */
#include "save/DataUser.h"

#include <algorithm>

#include "platform/reflect/TypeRegistry.h"

void DataUser::Reflect(TypeInfo<DataUser>& t) {
  t.Field("MaxRooms", &DataUser::MaxRooms).Field("MaxSkins", &DataUser::MaxSkins);
}

bool DataUser::Initialize() {
  return DataManager::Register(data, this);
}

// Runs first in the constructor, when both sizes still have their initial 32, and again in each
// Load, which is when sizes changed after construction take effect.
void DataUser::DefaultValues() {
  // Negative sizes from the scene make empty arrays rather than huge ones.
  const size_t rooms = static_cast<size_t>(std::max(0, MaxRooms));
  const int skins = std::max(0, MaxSkins);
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
  unlock_coins = BoolGrid(2, skins);
  // Entry (0, 0) is the skin that coin_type 0 and coin_id 0 select above, so the default skin
  // starts unlocked. A grid with no columns has no such entry, hence the test.
  if (skins > 0) unlock_coins.At(0, 0) = 1;
  unlock_buttons.assign(4, 0);
}

int DataUser::ThingsDoneIn(int room) const {
  // The bound is the array's present size, not MaxRooms, as a read may have replaced the array.
  // With 32 entries, room 31 is the last one looked up; -1 and 32 both give 0.
  if (room < 0 || static_cast<size_t>(room) >= things_done.size()) return 0;
  return things_done[static_cast<size_t>(room)];
}

void DataUser::Load() {
  file = DataManager::GetSettings(SaveLocation::File, _path);
  cache = DataManager::GetSettings(SaveLocation::Cache, _path);
  DefaultValues();
  DataManager::VerifyBackup(file);
  DataManager::CacheFile(cache);
  DataManager::Read("days_active", days_active, cache);
  DataManager::Read("days_ret", days_ret, cache);
  DataManager::Read("days_prev", days_prev, cache);
  DataManager::Read("iap_double_reward", iap_double_reward, cache);
  DataManager::Read("coin_id", coin_id, cache);
  DataManager::Read("coin_type", coin_type, cache);
  DataManager::Read("cur_room", cur_room, cache);
  DataManager::Read("random_thing", random_thing, cache);
  DataManager::Read("unlock_rooms", unlock_rooms, cache);
  DataManager::Read("things_done", things_done, cache);
  DataManager::Read("unlock_skins", unlock_coins, cache);
  DataManager::Read("unlock_buttons", unlock_buttons, cache);
}

void DataUser::Save() {
  DataManager::Write("days_active", days_active, cache);
  DataManager::Write("days_ret", days_ret, cache);
  DataManager::Write("days_prev", days_prev, cache);
  DataManager::Write("iap_double_reward", iap_double_reward, cache);
  DataManager::Write("coin_id", coin_id, cache);
  DataManager::Write("coin_type", coin_type, cache);
  DataManager::Write("cur_room", cur_room, cache);
  DataManager::Write("random_thing", random_thing, cache);
  DataManager::Write("unlock_rooms", unlock_rooms, cache);
  DataManager::Write("things_done", things_done, cache);
  DataManager::Write("unlock_skins", unlock_coins, cache);
  DataManager::Write("unlock_buttons", unlock_buttons, cache);
  DataManager::StoreCache(cache);
}

PT_REGISTER_COMPONENT(DataUser, Behaviour);
