/*
 * Keeps the flags in fields and moves them through a memory copy of the file: Load fills the copy
 * and reads from it, Save writes to it and stores it.
 */
#include "save/DataGame.h"

#include "platform/reflect/TypeRegistry.h"

bool DataGame::Initialize() {
  return DataManager::Register(data, this);
}

void DataGame::DefaultValues() {
  difficulty = 0;
  reward_gift_show = 5;
  review_shown = 0;
  offer_no_ads_shown = false;
  skins_window_offset = 0.f;
  rooms_window_offset = 0.f;
}

void DataGame::Load() {
  file = DataManager::GetSettings(SaveLocation::File, _path);
  cache = DataManager::GetSettings(SaveLocation::Cache, _path);
  // Defaults come first because Read leaves a field as it is when its key is missing.
  DefaultValues();
  DataManager::VerifyBackup(file);
  // Must follow VerifyBackup, which may restore the file and updates its launch count; a copy
  // taken earlier would put the old count back on Save.
  DataManager::CacheFile(cache);
  DataManager::Read("difficulty", difficulty, cache);
  DataManager::Read("reward_gift_show", reward_gift_show, cache);
  DataManager::Read("review_shown", review_shown, cache);
  DataManager::Read("offer_no_ads_shown", offer_no_ads_shown, cache);
  DataManager::Read("skins_window_offset", skins_window_offset, cache);
  DataManager::Read("rooms_window_offset", rooms_window_offset, cache);
}

void DataGame::Save() {
  DataManager::Write("difficulty", difficulty, cache);
  DataManager::Write("reward_gift_show", reward_gift_show, cache);
  DataManager::Write("review_shown", review_shown, cache);
  DataManager::Write("offer_no_ads_shown", offer_no_ads_shown, cache);
  DataManager::Write("skins_window_offset", skins_window_offset, cache);
  DataManager::Write("rooms_window_offset", rooms_window_offset, cache);
  DataManager::StoreCache(cache);
}

PT_REGISTER_COMPONENT(DataGame, Behaviour);
