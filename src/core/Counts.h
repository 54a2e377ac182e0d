#pragma once
// Money and progress counts (coins, gems, levels, days). They never wrap: a saved count is held
// within [0, kMaxCount] when it is loaded, and changes saturate instead of overflowing, so a
// count far past anything a player can earn still adds and displays sanely.

#include <cstdint>

inline constexpr int kMaxCount = 999'999'999;

// value + delta, held within [-kMaxCount, kMaxCount]; a deduction may leave a balance below 0.
// The delta is wide so that taking away any int cannot overflow.
int SaturatingAdd(int value, int64_t delta);
