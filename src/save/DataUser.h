#pragma once
// The player's progress: active days, the coin skin in use, the current room, per-room things
// and unlocks, unlocked coin skins and main-menu buttons. Kept in "dataUser.es3"; holds no
// game rules.

#include <cstdint>
#include <string>
#include <vector>

#include "core/SafeValue.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/storage/SaveFile.h"
#include "save/DataManager.h"
#include "save/IData.h"

template <typename T>
class TypeInfo;

class DataUser : public Behaviour, public IData {
 public:
  static inline Ref<DataUser> data;
  static inline const std::string _path = "dataUser.es3";

  SaveSettings file = DataManager::GetSettings(SaveLocation::File, _path);
  SaveSettings cache = DataManager::GetSettings(SaveLocation::Cache, _path);

  // Stored, in file order; defaults from DefaultValues.
  SafeValue<int> days_active;
  SafeValue<int> days_ret;
  SafeValue<int64_t> days_prev;
  SafeValue<bool> iap_double_reward;
  SafeValue<int> coin_id;
  SafeValue<int> coin_type;
  SafeValue<int> cur_room;
  std::vector<int> random_thing;
  std::vector<int> unlock_rooms;
  std::vector<int> things_done;
  BoolGrid unlock_coins;  // [coin type, coin id], stored as "unlock_skins"
  std::vector<int> unlock_buttons;

  // Not stored: the skin in use before a bonus level switched it.
  int coin_id_temp = 0;
  int coin_type_temp = 0;

  // Sizes of the default arrays; set in the scene.
  int MaxRooms = 32;
  int MaxSkins = 32;

  DataUser() { DefaultValues(); }
  static void Reflect(TypeInfo<DataUser>& t);

  const std::string& path() const override { return _path; }
  bool Initialize() override;
  void DefaultValues();
  // Things collected in `room`; 0 for a room outside the stored array.
  int ThingsDoneIn(int room) const;
  void Load() override;
  void Save() override;
  // Every stored row as row(key, field), in file order (see DataManager::LoadStore).
  template <typename Row>
  void Rows(Row&& row);

  // Saved numbers that pick an entry of a table the store does not hold: each one outside its
  // table falls back to its default with a warning naming the key. For the room catalogue's
  // count of rooms; for the things of `room`'s loaded content; for the skins of the type in use.
  void CheckRoom(int roomCount);
  void CheckRoomThings(int room, int thingCount);
  void CheckSkin(int skinsOfType);

  static constexpr int kCoinTypes = 2;
  static constexpr size_t kMenuButtons = 4;

 private:
  // Every skin locked but [0, 0].
  BoolGrid DefaultSkins() const;
  // The ranges the store knows itself: lengths, counts, the coin type.
  void CheckLoaded();
};
