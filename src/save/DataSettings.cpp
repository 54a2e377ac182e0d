/*
 * Loads, checks and saves the player's settings. LoadStore fills the fields from defaults and
 * file, then Load tests quality, sensitivity and language and replaces a value it does not accept.
 */
#include "save/DataSettings.h"

#include "platform/locale/Localization.h"
#include "platform/reflect/TypeRegistry.h"
#include "save/SavedNumbers.h"

bool DataSettings::Initialize() {
  return DataManager::Register(data, this);
}

void DataSettings::DefaultValues() {
  quality = 0;
  haptic = false;
  volume_sound = 1.0f;
  volume_ambient = 0.75f;
  sensitivity = 1.0f;
  lang = Localization::currentLanguage();
}

template <typename Row>
void DataSettings::Rows(Row&& row) {
  row("quality", quality);
  row("haptic", haptic);
  row("volume_sound", volume_sound);
  // The key differs from the field's name; changing it would leave volumes already saved unread,
  // at the default 0.75.
  row("volume_music", volume_ambient);
  row("sensitivity", sensitivity);
  row("lang", lang);
}

void DataSettings::Load() {
  DataManager::LoadStore(*this);
  // With kQualityCount 3, indexes 0 to 2 pass and 3 becomes 0.
  CheckIndex(_path, "quality", quality, 0, kQualityCount, 0);
  CheckSetting(_path, "sensitivity", sensitivity, kMinSensitivity, kMaxSensitivity, 1.0f);
  // Without a table (a test scene, say) there is nothing to check the code against.
  if (Localization::loaded()) {
    CheckChoice(_path, "lang", lang, Localization::languages(), Localization::currentLanguage());
  }
}

void DataSettings::Save() {
  DataManager::SaveStore(*this);
}

PT_REGISTER_COMPONENT(DataSettings, Behaviour);
