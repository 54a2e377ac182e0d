#include "save/DataCurrency.h"

#include <algorithm>

#include "core/Counts.h"
#include "platform/reflect/TypeRegistry.h"
#include "save/SavedNumbers.h"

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
  coins = DefaultCoins();
  gems = 0;
  stars = 0;
}

IntGrid DataCurrency::DefaultCoins() const {
  // A negative size from the scene makes an empty grid rather than a huge one.
  const int skins = std::max(0, MaxSkins);
  IntGrid start(2, skins);
  if (skins > 0) start.At(0, 0) = kStartCoins;
  return start;
}

template <typename Row>
void DataCurrency::Rows(Row&& row) {
  row("coins", coins);
  row("gems", gems);
  row("stars", stars);
}

void DataCurrency::Load() {
  DataManager::LoadStore(*this);
  FitShape(_path, "coins", coins, DefaultCoins());
  ClampEach(_path, "coins", coins.values, 0, kMaxCount);
  ClampCount(_path, "gems", gems, kMaxCount);
  ClampCount(_path, "stars", stars, kMaxCount);
}

void DataCurrency::Save() {
  DataManager::SaveStore(*this);
}

PT_REGISTER_COMPONENT(DataCurrency, Behaviour);
