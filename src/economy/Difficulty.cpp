/*
 * Moves the difficulty counter by a fixed step and clamps it: a failure at 4 gives 0, not -2.
 */
#include "economy/Difficulty.h"

#include <algorithm>

#include "core/StaticData.h"

namespace {
constexpr int kSuccessStep = 2;
constexpr int kFailureStep = 6;
}  // namespace

int DifficultyAfter(int difficulty, bool success) {
  return success ? std::min(difficulty + kSuccessStep, StaticData::MaxDifficulty)
                 : std::max(difficulty - kFailureStep, 0);
}
