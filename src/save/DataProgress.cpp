/*
 * Moves the level counters between memory and their save file through DataManager. Load resets the
 * fields, prepares the cache from the file and reads from the cache; Save writes the same keys to
 * the cache and then stores it.
 */
#include "save/DataProgress.h"

#include "platform/reflect/TypeRegistry.h"

bool DataProgress::Initialize() {
  return DataManager::Register(data, this);
}

void DataProgress::DefaultValues() {
  lvl_start = 0;
  lvl_finish = 0;
  lvl_success = 0;
  lvl_bonus = 2;
  lvl_bonus_id = -2;
}

void DataProgress::Load() {
  file = DataManager::GetSettings(SaveLocation::File, _path);
  cache = DataManager::GetSettings(SaveLocation::Cache, _path);
  // Defaults go in before the reads, so a field that a read leaves untouched holds its default,
  // not a value from before this Load.
  DefaultValues();
  DataManager::VerifyBackup(file);
  DataManager::CacheFile(cache);
  DataManager::Read("lvl_start", lvl_start, cache);
  DataManager::Read("lvl_finish", lvl_finish, cache);
  DataManager::Read("lvl_success", lvl_success, cache);
  DataManager::Read("lvl_bonus", lvl_bonus, cache);
  DataManager::Read("lvl_bonus_id", lvl_bonus_id, cache);
}

void DataProgress::Save() {
  DataManager::Write("lvl_start", lvl_start, cache);
  DataManager::Write("lvl_finish", lvl_finish, cache);
  DataManager::Write("lvl_success", lvl_success, cache);
  DataManager::Write("lvl_bonus", lvl_bonus, cache);
  DataManager::Write("lvl_bonus_id", lvl_bonus_id, cache);
  DataManager::StoreCache(cache);
}

PT_REGISTER_COMPONENT(DataProgress, Behaviour);
