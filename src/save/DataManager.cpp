#include "save/DataManager.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <utility>

#include "core/SessionData.h"
#include "platform/base/Debug.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/PlayerPrefs.h"

namespace {

constexpr const char* kFirstLaunchKey = "first_launch";
constexpr const char* kBackupKey = "backup";
constexpr char kSeparator = '|';

bool FirstLaunch() {
  return SessionData::data && SessionData::data->first_launch;
}

// RestoreBackup writes over the file as it finds it. A keyed write first moves an unusable
// file's bytes to "<file>.damaged", so writing the counter before the restore keeps them; the
// 0 written is what the launch count starts from when no backup replaces the file.
std::vector<IData*> LiveStores() {
  std::vector<IData*> stores;
  for (const Ref<IData>& store : DataManager::datas) {
    if (store) stores.push_back(store.get());
  }
  return stores;
}

// Why the file at `settings` cannot be used as it is: its counter does not read, or some of
// `keys` hold values that do not read back as their types (those go into `damagedKeys`).
// Empty for a usable file.
std::string ReadBackProblem(const SaveSettings& settings, const std::vector<StoredKey>& keys,
                            std::vector<std::string>& damagedKeys) {
  const LoadResult<int> counter = SaveFile::Load<int>(kBackupKey, settings);
  if (!counter.ok) return counter.error;
  std::string problem;
  for (const StoredKey& stored : keys) {
    std::string why = stored.problem(stored.key, settings);
    if (why.empty()) continue;
    damagedKeys.push_back(stored.key);
    problem += (problem.empty() ? "" : "; ") + why;
  }
  return problem;
}

}  // namespace

void DataManager::Awake() {
  const bool firstLaunch = !PlayerPrefs::HasKey(kFirstLaunchKey);
  if (firstLaunch) {
    PlayerPrefs::SetInt(kFirstLaunchKey, 1);
    PlayerPrefs::Save();
  }
  if (SessionData::data) {
    SessionData::data->first_launch = firstLaunch;
  } else {
    Debug::LogWarning("DataManager: no SessionData woke before it, so first_launch is not set");
  }
  datas.clear();
  for (IData* store : GetComponentsInChildren<IData>())
    datas.emplace_back(store);
  LoadAllData();
}

void DataManager::LoadAllData() {
  std::vector<Ref<IData>> registered;
  for (IData* store : LiveStores()) {
    if (!store->Initialize()) continue;
    store->Load();
    registered.emplace_back(store);
  }
  datas = std::move(registered);
}

SaveSettings DataManager::GetSettings(SaveLocation location, const std::string& path) {
  SaveSettings settings;
  settings.location = location;
  settings.path = path;
  settings.directory = DataDirectory::Get();
  settings.encoding = "UTF-8";
  settings.password.clear();
  settings.compression = false;
  return settings;
}

void DataManager::VerifyBackup(const SaveSettings& settings, const std::vector<StoredKey>& keys) {
  std::vector<std::string> damagedKeys;
  const std::string problem = ReadBackProblem(settings, keys, damagedKeys);
  StorageResult verified = StorageResult::Failure(problem);
  if (problem.empty()) verified = SaveFile::CreateBackup(settings);
  if (problem.empty() && !verified.ok) {
    // The file itself is good; only its copy could not be written (a full disk, say).
    // Restoring the older copy over it would throw away the last launch's progress.
    Debug::LogWarning("Verify backup failed. Backup not written: ", settings.path,
                      " Error: ", verified.error);
  } else if (!verified.ok) {
    SaveSettings backup = settings;
    backup.path = std::filesystem::absolute(SaveFile::BackupPath(settings)).string();
    std::vector<std::string> ignored;
    const std::string backupProblem =
        SaveFile::FileExists(backup) ? ReadBackProblem(backup, keys, ignored) : std::string();
    const bool restored = backupProblem.empty() && SaveFile::RestoreBackup(settings);
    if (restored) {
      Debug::LogWarning("Verify backup failed. Restore backup done: ", settings.path);
    } else if (FirstLaunch()) {
      Debug::Log("First launch. Skip the backup");
    } else {
      Debug::LogWarning("Verify backup failed. Restore backup failed: ", settings.path,
                        " Error: ", verified.error,
                        backupProblem.empty() ? "" : "; the backup is no better: ", backupProblem);
    }
    // With no good copy to go back to, the keys that cannot be read take their defaults; the
    // rest of the player's file stays.
    if (!restored && !damagedKeys.empty())
      SaveFile::DropDamagedKeys(damagedKeys, problem, settings);
  }
  const int launches = SaveFile::Load<int>(kBackupKey, 0, settings);
  // Already reported by the failed write: the save points stay quiet until one works.
  const bool counted =
      SaveFile::Save<int>(kBackupKey, launches < INT_MAX ? launches + 1 : launches, settings);
  const std::string file = settings.FullPath();
  if (!counted && std::find(failingSaves.begin(), failingSaves.end(), file) == failingSaves.end())
    failingSaves.push_back(file);
}

void DataManager::SaveAllData() {
  for (IData* store : LiveStores())
    store->Save();
}

std::vector<uint8_t> DataManager::GetByteData() {
  allData.clear();
  for (IData* store : LiveStores()) {
    store->Save();
    const LoadResult<std::string> text =
        SaveFile::LoadRawString(GetSettings(SaveLocation::File, store->path()));
    if (!text.ok) {
      Debug::LogWarning("GetByteData: cannot read ", store->path(), ": ", text.error,
                        "; its piece is empty");
    }
    allData += text.value;
    allData += kSeparator;
  }
  return std::vector<uint8_t>(allData.begin(), allData.end());
}

void DataManager::ApplyByteData(const std::vector<uint8_t>& bytes) {
  allData.assign(bytes.begin(), bytes.end());
  allDatas.clear();
  size_t begin = 0;
  for (size_t end = allData.find(kSeparator); end != std::string::npos;
       end = allData.find(kSeparator, begin)) {
    allDatas.push_back(allData.substr(begin, end - begin));
    begin = end + 1;
  }
  allDatas.push_back(allData.substr(begin));

  const std::vector<IData*> stores = LiveStores();
  // A short block cannot match its pieces to the files: write none rather than some.
  if (allDatas.size() < stores.size()) {
    Debug::LogWarning("ApplyByteData: the block holds ", allDatas.size(), " pieces for ",
                      stores.size(), " save files; no file is written");
    return;
  }
  for (size_t i = 0; i < stores.size(); ++i) {
    const StorageResult written =
        SaveFile::SaveRaw(allDatas[i], GetSettings(SaveLocation::File, stores[i]->path()));
    if (!written)
      Debug::LogWarning("ApplyByteData: cannot write ", stores[i]->path(), ": ", written.error);
  }
}

void DataManager::CacheFile(const SaveSettings& cache) {
  const CacheResult read = SaveFile::CacheFile(cache);
  if (!read) {
    Debug::LogWarning("Cannot read ", cache.path, " into memory: ", read.error,
                      "; its fields keep their defaults");
  }
}

void DataManager::StoreCache(const SaveSettings& cache) {
  const StorageResult stored = SaveFile::StoreCachedFile(cache);
  const std::string file = cache.FullPath();
  // A full disk or a read-only directory fails every save point alike: say so once per file,
  // and again only after a save of that file has worked.
  const auto failed = std::find(failingSaves.begin(), failingSaves.end(), file);
  if (stored) {
    if (failed != failingSaves.end()) failingSaves.erase(failed);
  } else if (failed == failingSaves.end()) {
    failingSaves.push_back(file);
    Debug::LogWarning("Cannot save ", cache.path, ": ", stored.error,
                      "; the game goes on and keeps the values in memory");
  }
}

PT_REGISTER_COMPONENT(DataManager, Behaviour);
