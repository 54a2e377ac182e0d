#pragma once
// Clips made in memory for the audio tests.

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/audio/AudioClip.h"

// A sine (or, with hz 0, white noise) at `level` for `seconds`.
inline AssetRef<AudioClip> TestClip(float seconds, float hz = 440.0f, float level = 0.5f) {
  const int frames = static_cast<int>(seconds * AudioClip::kFrequency);
  std::vector<int16_t> s(static_cast<size_t>(frames) * 2);
  uint32_t noise = 12345;
  for (int i = 0; i < frames; ++i) {
    float v = 0;
    if (hz > 0) {
      v = std::sin(2.0f * 3.14159265f * hz * static_cast<float>(i) / AudioClip::kFrequency);
    } else {
      noise = noise * 1664525u + 1013904223u;
      v = static_cast<float>(noise >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }
    s[i * 2] = s[i * 2 + 1] = static_cast<int16_t>(v * level * 32767.0f);
  }
  return AssetRef<AudioClip>{std::make_shared<AudioClip>(std::move(s))};
}
