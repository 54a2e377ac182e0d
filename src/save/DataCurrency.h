#pragma once
// The balances: coins per coin skin, gems and stars. Kept in "dataCurrency.es3"; holds no
// game rules.

#include <string>

#include "core/SafeValue.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/storage/SaveFile.h"
#include "save/DataManager.h"
#include "save/IData.h"

template <typename T>
class TypeInfo;

class DataCurrency : public Behaviour, public IData {
 public:
  static inline Ref<DataCurrency> data;
  static inline const std::string _path = "dataCurrency.es3";

  SaveSettings file = DataManager::GetSettings(SaveLocation::File, _path);
  SaveSettings cache = DataManager::GetSettings(SaveLocation::Cache, _path);

  // Stored, in file order; defaults from DefaultValues.
  IntGrid coins;  // [coin type, coin id]
  SafeValue<int> gems;
  SafeValue<int> stars;

  // Size of the default grid; set in the scene.
  int MaxSkins = 32;

  DataCurrency() { DefaultValues(); }
  static void Reflect(TypeInfo<DataCurrency>& t);

  const std::string& path() const override { return _path; }
  bool Initialize() override;
  void DefaultValues();
  void Load() override;
  void Save() override;
  // Every stored row as row(key, field), in file order (see DataManager::LoadStore).
  template <typename Row>
  void Rows(Row&& row);

 private:
  // All 0 but the start coins of skin [0, 0].
  IntGrid DefaultCoins() const;
};
