#include "economy/LevelRewards.h"

#include <array>

#include "core/StaticData.h"
#include "platform/base/Debug.h"

namespace {

constexpr int kFloorReward = 250;
constexpr int kFloorBelow = 30;  // rewards of this or less are raised
constexpr int kFloorHeld = 49;   // for a purse of this or less

// Single-precision product, as the tuning table's factors are floats.
int Pay(const std::array<float, 4>& factors, IngameLogic::FinishResult result, int count) {
  const auto outcome = static_cast<size_t>(result);
  if (!PT_ASSERT(outcome < factors.size())) return 0;
  return static_cast<int>(factors[outcome] * static_cast<float>(count));
}

}  // namespace

int CoinReward(IngameLogic::FinishResult result, int usedCoins, int heldCoins) {
  const int coins = Pay(StaticData::WinReward, result, usedCoins);
  return coins <= kFloorBelow && heldCoins <= kFloorHeld ? kFloorReward : coins;
}

int GemReward(IngameLogic::FinishResult result, int catchGems) {
  return Pay(StaticData::WinGemsReward, result, catchGems);
}
