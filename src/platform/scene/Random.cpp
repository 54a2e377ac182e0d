/*
 * Draws all numbers from one shared four-word state, so results depend on the order of calls
 * across the whole program. InitState expands a seed into that state, while state and SetState
 * save and restore it to replay a sequence.
 */
#include "platform/scene/Random.h"

namespace {

Random::State g_state = {{0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x12345678u}};

uint32_t Rotl(uint32_t x, int k) {
  return (x << k) | (x >> (32 - k));
}

uint32_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

}  // namespace

void Random::InitState(uint32_t seed) {
  uint64_t x = seed;
  for (uint32_t& word : g_state.s)
    word = SplitMix(x);
  // From an all-zero state the generator would return zero forever.
  if ((g_state.s[0] | g_state.s[1] | g_state.s[2] | g_state.s[3]) == 0) g_state.s[0] = 1;
}

uint32_t Random::NextUInt() {
  uint32_t* s = g_state.s;
  const uint32_t result = Rotl(s[1] * 5, 7) * 9;
  const uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // Widened to 64 bits because the difference of two ints can overflow an int. For Range(0, 10), a
  // draw of 2^31 gives (2^31 * 10) >> 32 = 5.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  // Multiply-shift keeps the bias below 2^-32 for any span a game uses.
  const uint64_t pick = (static_cast<uint64_t>(NextUInt()) * span) >> 32;
  return static_cast<int>(min + static_cast<int64_t>(pick));
}

float Random::value() {
  // The top 24 bits fit a float exactly, and scaling by 1 / (2^24 - 1) lets both 0 and 1 come out.
  return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777215.0f);
}

float Random::Range(float min, float max) {
  return min + (max - min) * value();
}

Random::State Random::state() {
  return g_state;
}

void Random::SetState(const State& s) {
  g_state = s;
}
