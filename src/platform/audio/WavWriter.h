#pragma once
// Writes interleaved stereo samples (-1..1, clipped) as a 16-bit PCM WAV file. Header-only, so
// the build-time clip generator shares it without linking the engine.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

inline bool WriteStereoWav(const std::string& file, const float* samples, size_t frames,
                           uint32_t rate) {
  std::ofstream out(file, std::ios::binary);
  if (!out) return false;
  auto le = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
      out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  const uint32_t data = static_cast<uint32_t>(frames * 4);
  out.write("RIFF", 4);
  le(36 + data, 4);
  out.write("WAVEfmt ", 8);
  le(16, 4);  // format chunk size
  le(1, 2);   // PCM
  le(2, 2);   // channels
  le(rate, 4);
  le(rate * 4, 4);  // bytes a second
  le(4, 2);         // bytes a frame
  le(16, 2);        // bits a sample
  out.write("data", 4);
  le(data, 4);
  for (size_t i = 0; i < frames * 2; ++i) {
    const float c = std::clamp(samples[i], -1.0f, 1.0f);
    le(static_cast<uint16_t>(static_cast<int16_t>(c * 32767.0f)), 2);
  }
  return static_cast<bool>(out);
}
