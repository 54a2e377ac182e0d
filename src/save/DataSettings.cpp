/*
 * Moves the player's settings between memory and their save file through DataManager. Load and
 * Save both work on the cache, under the same keys, and Save ends by storing that cache.
 */
#include "save/DataSettings.h"

#include "platform/locale/Localization.h"
#include "platform/reflect/TypeRegistry.h"

bool DataSettings::Initialize() {
  return DataManager::Register(data, this);
}

void DataSettings::DefaultValues() {
  quality = 0;
  haptic = false;
  volume_sound = 1.0f;
  volume_ambient = 0.75f;
  sensitivity = 1.0f;
  // Asked anew on each call, from the constructor and from every Load, so the default follows the
  // language current at that moment.
  lang = Localization::currentLanguage();
}

void DataSettings::Load() {
  file = DataManager::GetSettings(SaveLocation::File, _path);
  cache = DataManager::GetSettings(SaveLocation::Cache, _path);
  DefaultValues();
  DataManager::VerifyBackup(file);
  DataManager::CacheFile(cache);
  DataManager::Read("quality", quality, cache);
  DataManager::Read("haptic", haptic, cache);
  DataManager::Read("volume_sound", volume_sound, cache);
  // The key differs from the field's name. Save uses the same key; changing it in one place only
  // would lose the stored volume.
  DataManager::Read("volume_music", volume_ambient, cache);
  DataManager::Read("sensitivity", sensitivity, cache);
  DataManager::Read("lang", lang, cache);
}

void DataSettings::Save() {
  DataManager::Write("quality", quality, cache);
  DataManager::Write("haptic", haptic, cache);
  DataManager::Write("volume_sound", volume_sound, cache);
  DataManager::Write("volume_music", volume_ambient, cache);
  DataManager::Write("sensitivity", sensitivity, cache);
  DataManager::Write("lang", lang, cache);
  DataManager::StoreCache(cache);
}

PT_REGISTER_COMPONENT(DataSettings, Behaviour);
