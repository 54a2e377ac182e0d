#include "core/SafeValue.h"

#include <atomic>
#include <chrono>

#include "platform/base/Debug.h"

namespace safe_value_detail {

uint64_t NextKey() {
  // Keys only need to differ between values and runs; they never touch the game's random
  // sequence, which must repeat for a given seed.
  static std::atomic<uint64_t> counter{
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
  uint64_t z = counter.fetch_add(0x9E3779B97F4A7C15ull) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void ReportMismatch() {
  Debug::LogWarning("SafeValue: a protected value was changed from outside");
}

}  // namespace safe_value_detail
