#pragma once
// What sources need from the sound output: voices started, stopped, paused and mixed. The
// output is the SDL2_mixer device once the window target opened one, else the recorder
// (headless runs and tests), which mixes in software on the game's clock.

#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"

namespace audio_detail {

// `cutoff` 0: no low-pass filter on the voice.
struct VoiceMix {
  float gain = 1.0f;
  float pan = 0.0f;  // -1 left … 1 right
  float cutoff = 0.0f;
  float resonance = 1.0f;

  friend bool operator==(const VoiceMix&, const VoiceMix&) = default;
};

// A stale voice (its channel reused by a later sound) answers as finished.
struct Voice {
  int channel = -1;
  uint32_t generation = 0;
  bool valid() const { return channel >= 0; }
};

class AudioOutput {
 public:
  static constexpr int kVoices = 64;

  virtual ~AudioOutput() = default;
  // An invalid voice when every channel is busy (the sound is dropped).
  virtual Voice Start(const std::shared_ptr<AudioClip>& clip, const VoiceMix& mix, bool loop,
                      bool oneShot) = 0;
  virtual void Stop(Voice voice) = 0;
  virtual void SetPaused(Voice voice, bool paused) = 0;
  virtual void SetMix(Voice voice, const VoiceMix& mix) = 0;
  // Paused voices still count as playing.
  virtual bool IsPlaying(Voice voice) const = 0;
  // Once per frame, with the real seconds since the last one.
  virtual void Advance(float seconds) = 0;

  static AudioOutput& Current();
  // Null: back to the recorder.
  static void Install(std::unique_ptr<AudioOutput> output);
};

AudioOutput& Recorder();

// Every voice is mixed 6 dB down. Clips peak near -3 dBFS, and a results screen stacks a
// jingle, a voice, whooshes and a payout over the ambience: at full gain that sum clips.
constexpr float kMixGain = 0.5f;

// Balance pan: the far side fades out, the near side stays at full gain.
inline void PanGains(const VoiceMix& mix, float& left, float& right) {
  left = mix.gain * (mix.pan > 0.0f ? 1.0f - mix.pan : 1.0f);
  right = mix.gain * (mix.pan < 0.0f ? 1.0f + mix.pan : 1.0f);
}

}  // namespace audio_detail
