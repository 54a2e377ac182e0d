#pragma once
// The sound output of headless runs and tests: it records what started playing (when, at
// which volume, pan and cutoff) and mixes the voices in software on the game's clock, so a
// test can hear the result (RMS, spectrum) or write it to a WAV.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

struct PlayedSound {
  float time = 0;  // unscaled game seconds
  std::shared_ptr<AudioClip> clip;
  float volume = 0;  // after the listener volume and distance
  float pan = 0;
  float cutoff = 0;  // 0: no low-pass filter
  bool oneShot = false;
  bool loop = false;
};

class AudioRecorder {
 public:
  // The sounds started since the last Clear; the first 4096 are kept.
  static const std::vector<PlayedSound>& played();
  // How many started sounds have a clip whose resource path starts with `prefix`.
  static int CountPlayed(std::string_view prefix);
  static void Clear();
  // Voices sounding now (paused ones included).
  static int playingCount();

  // From now on the mix is kept (interleaved stereo floats at the clip rate).
  static void StartCapture();
  static void StopCapture();
  static const std::vector<float>& capture();
  static bool WriteWav(const std::string& file);
};
