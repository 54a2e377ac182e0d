#pragma once
// The engine's one random generator (xoshiro128**), seedable so that a run with the same seed
// and input plays the same. Its results do not depend on the standard library's version.

#include <cstdint>

class Random {
 public:
  static void InitState(uint32_t seed);
  // min <= result < maxExclusive; min when the range is empty.
  static int Range(int min, int maxExclusive);
  // min <= result <= max.
  static float Range(float min, float max);
  // 0 <= value <= 1.
  static float value();
  static uint32_t NextUInt();

  struct State {
    uint32_t s[4];
  };
  static State state();
  static void SetState(const State& s);
};
