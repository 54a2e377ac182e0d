#pragma once
// Short vibration pulses, behind one global switch the player's setting controls. Desktop and
// headless targets have no motor: pulses are only counted, which is what tests look at.

#include <array>

enum class HapticType { Light = 0, Medium = 1, Success = 2, Failure = 3 };

class Haptics {
 public:
  static void SetEnabled(bool on);
  static bool enabled();
  // Nothing happens while switched off.
  static void Play(HapticType type);

  static int playedCount(HapticType type);
  static void ResetCounts();
};
