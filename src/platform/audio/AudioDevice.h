#pragma once
// The sound card. The window target opens it through SDL2_mixer; without one (no device, or
// a headless run) the game is silent and its sounds go to the recorder instead, never an
// error.

class AudioDevice {
 public:
  // False, with a log line naming the reason, when there is no device to play on.
  static bool Open();
  static void Close();
  static bool isOpen();
};
