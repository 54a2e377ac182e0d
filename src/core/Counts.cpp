/*
 * Sums in 64 bits before clamping, so 999,999,990 + 20 gives 999,999,999.
 */
#include "core/Counts.h"

#include <algorithm>
#include <cstdint>

int SaturatingAdd(int value, int64_t delta) {
  const int64_t sum = static_cast<int64_t>(value) + delta;
  return static_cast<int>(std::clamp<int64_t>(sum, -kMaxCount, kMaxCount));
}
