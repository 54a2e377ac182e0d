#pragma once
// A sound, decoded once into 16-bit stereo at the mixer's rate. As a resource a clip is a
// `.sound.json` file under `resources/`: either the recipe the clip generator renders at
// build time (the clip is then the built WAV of the same path under the built-sound folder),
// or a shipped recording named by "file" (WAV or OGG, relative to the recipe):
//
//   { "recipe": "coin", "seed": 3 }              Sounds/Coins/coin_hit_3.sound.json
//   { "file": "door_creak.ogg" }
//
// A clip that cannot be read is a failed load with a warning naming the file.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"

class AudioClip : public Asset {
 public:
  static constexpr int kFrequency = 44100;
  static constexpr int kChannels = 2;

  // Interleaved left/right samples.
  explicit AudioClip(std::vector<int16_t> samples) : samples_(std::move(samples)) {}
  // The device's copy points into the samples and halts its channels when freed: it goes first,
  // so a sound still playing never reads freed samples.
  ~AudioClip() override { deviceData.reset(); }

  // Decodes WAV (PCM 8/16/24/32-bit or float) or OGG Vorbis bytes; null with `error` set when
  // the bytes are neither.
  static std::shared_ptr<AudioClip> Decode(const std::string& bytes, std::string& error);

  const std::vector<int16_t>& samples() const { return samples_; }
  int samplesPerChannel() const { return static_cast<int>(samples_.size()) / kChannels; }
  float length() const { return static_cast<float>(samplesPerChannel()) / kFrequency; }
  bool IsValid() const { return !samples_.empty(); }

  // Where recipes' built WAVs are looked up; set from the build by default.
  static void SetBuiltDirectory(std::string dir);
  static const std::string& builtDirectory();

  // The output device's own copy of the clip (made on first play, freed with the clip).
  std::shared_ptr<void> deviceData;

 private:
  std::vector<int16_t> samples_;
};
