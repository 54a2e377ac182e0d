#pragma once
// A data directory of its own and the game's save objects as the game scene holds them:
// SessionData first, then DataManager with the five stores as children. Each Launch is one
// start of the game over the same data directory.

#include <string>
#include <vector>

#include "platform/storage/DataDirectory.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/SaveFile.h"
#include "save/DataManager.h"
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
