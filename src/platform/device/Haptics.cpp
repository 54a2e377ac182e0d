/*
 * Counts pulses by type while switched on; switching off keeps the earlier counts.
 */
#include "platform/device/Haptics.h"

#include <cstddef>

namespace {
bool g_enabled = false;
// Indexed by HapticType's values 0 to 3; a fifth type needs a larger array.
std::array<int, 4> g_played{};
}  // namespace

void Haptics::SetEnabled(bool on) {
  g_enabled = on;
}

bool Haptics::enabled() {
  return g_enabled;
}

void Haptics::Play(HapticType type) {
  if (!g_enabled) return;
  ++g_played[static_cast<size_t>(type)];
}

int Haptics::playedCount(HapticType type) {
  return g_played[static_cast<size_t>(type)];
}

void Haptics::ResetCounts() {
  g_played.fill(0);
}
