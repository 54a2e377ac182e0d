#pragma once
// A data directory of its own and the game's save objects as the game scene holds them:
// SessionData first, then DataManager with the five stores as children. Each Launch is one
// start of the game over the same data directory. Header only: its users link the game.

#include <string>
#include <vector>

#include "platform/storage/DataDirectory.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/SaveFile.h"
#include "save/DataCurrency.h"
#include "save/DataGame.h"
#include "save/DataManager.h"
#include "save/DataProgress.h"
#include "save/DataSettings.h"
#include "save/DataUser.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

inline const std::vector<std::string> kStoreFiles = {
    "dataUser.es3", "dataCurrency.es3", "dataGame.es3", "dataProgress.es3", "dataSettings.es3"};

// The scene with `extraUserStore` adding a second DataUser after the first.
inline std::string SaveScene(bool extraUserStore = false) {
  return std::string(R"({ "objects": [
    { "name": "SessionData", "components": [ { "type": "SessionData" } ] },
    { "name": "DataManager", "components": [ { "type": "DataManager" } ], "children": [
      { "name": "DataUser", "components": [ { "type": "DataUser" } ] },)") +
         (extraUserStore ? R"({ "name": "DataUser2", "components": [ { "type": "DataUser" } ] },)"
                         : "") +
         R"(
      { "name": "DataCurrency", "components": [ { "type": "DataCurrency" } ] },
      { "name": "DataGame", "components": [ { "type": "DataGame" } ] },
      { "name": "DataProgress", "components": [ { "type": "DataProgress" } ] },
      { "name": "DataSettings", "components": [ { "type": "DataSettings" } ] } ] } ] })";
}

// Gives every field of the five stores of a launched game a value in range that differs from
// its default, so that a value lost, defaulted or restored from a backup shows.
inline void SetEveryField() {
  DataUser& user = *DataUser::data;
  user.days_active = 30;
  user.days_ret = 4;
  user.days_prev = int64_t{5'000'000'000};
  user.iap_double_reward = true;
  user.coin_id = 17;
  user.coin_type = 1;
  user.cur_room = 4;
  user.random_thing[4] = 2;
  user.unlock_rooms[1] = 1;
  user.things_done[4] = 6;
  user.unlock_coins.At(1, 17) = 1;
  user.unlock_buttons[2] = 1;
  DataCurrency::data->coins.At(1, 17) = 45;
  DataCurrency::data->gems = 12;
  DataCurrency::data->stars = 3;
  DataGame& game = *DataGame::data;
  game.difficulty = 4;
  game.reward_gift_show = 7;
  game.review_shown = 1;
  game.offer_no_ads_shown = true;
  game.skins_window_offset = 0.25f;
  game.rooms_window_offset = -1.5f;
  DataProgress& progress = *DataProgress::data;
  progress.lvl_start = 9;
  progress.lvl_finish = 8;
  progress.lvl_success = 5;
  progress.lvl_bonus = 11;
  progress.lvl_bonus_id = 3;
  DataSettings& settings = *DataSettings::data;
  settings.quality = 2;
  settings.haptic = true;
  settings.volume_sound = 0.5f;
  settings.volume_ambient = 0.2f;
  settings.sensitivity = 1.3f;
  settings.lang = "ja";
}

class SaveFixture : public EngineFixture {
 protected:
  SaveFixture() { UseDirectory(dir); }

  static void UseDirectory(const TempDir& where) { DataDirectory::Set(where.str()); }
  // A start of the game: preferences are read from disk again, then the scene wakes.
  void Launch(bool extraUserStore = false) {
    PlayerPrefs::Reload();
    LoadScene(SaveScene(extraUserStore));
  }

  static SaveSettings FileOf(const std::string& name) {
    return DataManager::GetSettings(SaveLocation::File, name);
  }
  static SaveSettings BackupOf(const std::string& name) {
    return DataManager::GetSettings(SaveLocation::File, SaveFile::BackupPath(FileOf(name)));
  }
  // The launch counter in a file, or -1 when it cannot be read.
  static int Counter(const SaveSettings& settings) {
    const LoadResult<int> counter = SaveFile::Load<int>("backup", settings);
    return counter.ok ? counter.value : -1;
  }
  std::vector<std::string> Warnings() const {
    std::vector<std::string> lines;
    for (const LogEntry& entry : log.Entries()) {
      if (entry.level >= LogLevel::Warning) lines.push_back(entry.message);
    }
    return lines;
  }

  TempDir dir;
};
