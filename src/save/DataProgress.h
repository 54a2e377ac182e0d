#pragma once
// Level counters: levels started, finished and won, and when and which bonus level comes
// next. Kept in "dataProgress.es3"; holds no game rules.

#include <string>

#include "core/SafeValue.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/storage/SaveFile.h"
#include "save/DataManager.h"
#include "save/IData.h"

class DataProgress : public Behaviour, public IData {
 public:
  static inline Ref<DataProgress> data;
  static inline const std::string _path = "dataProgress.es3";

  SaveSettings file = DataManager::GetSettings(SaveLocation::File, _path);
  SaveSettings cache = DataManager::GetSettings(SaveLocation::Cache, _path);

  // Stored, in file order; defaults from DefaultValues.
  SafeValue<int> lvl_start;
  SafeValue<int> lvl_finish;
  SafeValue<int> lvl_success;
  SafeValue<int> lvl_bonus;     // the next bonus level comes once lvl_success reaches it
  SafeValue<int> lvl_bonus_id;  // -2 none played yet, -1 pick at random, else the one to play

  DataProgress() { DefaultValues(); }

  const std::string& path() const override { return _path; }
  bool Initialize() override;
  void DefaultValues();
  void Load() override;
  void Save() override;
  // Every stored row as row(key, field), in file order (see DataManager::LoadStore).
  template <typename Row>
  void Rows(Row&& row);
};
