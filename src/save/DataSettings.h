#pragma once
// The player's settings: graphics quality, haptics, sound and ambient volume, control
// sensitivity and language. Kept in "dataSettings.es3"; holds no game rules.

#include <string>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/storage/SaveFile.h"
#include "save/DataManager.h"
#include "save/IData.h"

class DataSettings : public Behaviour, public IData {
 public:
  static inline Ref<DataSettings> data;
  static inline const std::string _path = "dataSettings.es3";

  SaveSettings file = DataManager::GetSettings(SaveLocation::File, _path);
  SaveSettings cache = DataManager::GetSettings(SaveLocation::Cache, _path);

  // Stored, in file order; defaults from DefaultValues.
  int quality;
  bool haptic;
  float volume_sound;
  float volume_ambient;  // stored as "volume_music"
  float sensitivity;
  std::string lang;  // a language code of the localisation table

  DataSettings() { DefaultValues(); }

  const std::string& path() const override { return _path; }
  bool Initialize() override;
  void DefaultValues();
  void Load() override;
  void Save() override;
  // Every stored row as row(key, field), in file order (see DataManager::LoadStore).
  template <typename Row>
  void Rows(Row&& row);

  // Quality indexes 0 High, 1 Normal, 2 Low; the range of the sensitivity slider.
  static constexpr int kQualityCount = 3;
  static constexpr float kMinSensitivity = 0.5f;
  static constexpr float kMaxSensitivity = 1.5f;
};
