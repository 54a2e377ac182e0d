#include "save/DataCurrency.h"

#include <algorithm>

#include "platform/reflect/TypeRegistry.h"

namespace {
// The coins of the first skin a new player starts with.
constexpr int kStartCoins = 500;
}  // namespace

void DataCurrency::Reflect(TypeInfo<DataCurrency>& t) {
  t.Field("MaxSkins", &DataCurrency::MaxSkins);
}

bool DataCurrency::Initialize() {
  return DataManager::Register(data, this);
}

void DataCurrency::DefaultValues() {
  // A negative size from the scene makes an empty grid rather than a huge one.
  const int skins = std::max(0, MaxSkins);
  coins = IntGrid(2, skins);
  if (skins > 0) coins.At(0, 0) = kStartCoins;
  gems = 0;
  stars = 0;
}

void DataCurrency::Load() {
  file = DataManager::GetSettings(SaveLocation::File, _path);
  cache = DataManager::GetSettings(SaveLocation::Cache, _path);
  DefaultValues();
  DataManager::VerifyBackup(file);
  DataManager::CacheFile(cache);
  DataManager::Read("coins", coins, cache);
  DataManager::Read("gems", gems, cache);
  DataManager::Read("stars", stars, cache);
}

void DataCurrency::Save() {
  DataManager::Write("coins", coins, cache);
  DataManager::Write("gems", gems, cache);
  DataManager::Write("stars", stars, cache);
  DataManager::StoreCache(cache);
}

PT_REGISTER_COMPONENT(DataCurrency, Behaviour);
