#pragma once
// Game flags: the difficulty level, offers and reviews shown, the scroll offsets of the skin
// and room windows. Kept in "dataGame.es3"; holds no game rules.

#include <string>

#include "core/SafeValue.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/storage/SaveFile.h"
#include "save/DataManager.h"
#include "save/IData.h"

class DataGame : public Behaviour, public IData {
 public:
  static inline Ref<DataGame> data;
  static inline const std::string _path = "dataGame.es3";

  SaveSettings file = DataManager::GetSettings(SaveLocation::File, _path);
  SaveSettings cache = DataManager::GetSettings(SaveLocation::Cache, _path);

  // Stored, in file order; defaults from DefaultValues.
  SafeValue<int> difficulty;
  int reward_gift_show;
  int review_shown;
  bool offer_no_ads_shown;
  float skins_window_offset;
  float rooms_window_offset;

  DataGame() { DefaultValues(); }

  const std::string& path() const override { return _path; }
  bool Initialize() override;
  void DefaultValues();
  void Load() override;
  void Save() override;
  // Every stored row as row(key, field), in file order (see DataManager::LoadStore).
  template <typename Row>
  void Rows(Row&& row);
};
