/*
 * Stands in for the sound card: keeps a list of the sounds started and, on request, mixes the
 * voices into a float buffer. One RecordingOutput holds the state, shared by callers of Recorder
 * and the static AudioRecorder methods. Time moves only in Advance, so without it no voice reaches
 * its end, and the mix is kept only between StartCapture and StopCapture.
 */
#include "platform/audio/AudioRecorder.h"

#include <array>
#include <cmath>

#include "platform/audio/AudioOutput_internal.h"
#include "platform/audio/Biquad_internal.h"
#include "platform/audio/WavWriter.h"
#include "platform/scene/Time.h"

namespace audio_detail {
namespace {

constexpr size_t kKeptSounds = 4096;

struct RecordedVoice {
  std::shared_ptr<AudioClip> clip;
  size_t frame = 0;
  VoiceMix mix;
  Biquad filter;
  uint32_t generation = 0;
  bool active = false;
  bool paused = false;
  bool loop = false;
};

class RecordingOutput final : public AudioOutput {
 public:
  RecordingOutput() { played.reserve(kKeptSounds); }

  // Logs the request before anything can refuse it, so a sound without a valid clip or a free
  // channel is listed too. The log takes no more than 4096 entries until it is cleared.
  Voice Start(const std::shared_ptr<AudioClip>& clip, const VoiceMix& mix, bool loop,
              bool oneShot) override {
    if (played.size() < kKeptSounds)
      played.push_back({Time::unscaledTime, clip, mix.gain, mix.pan, mix.cutoff, oneShot, loop});
    if (clip == nullptr || !clip->IsValid()) return {};
    for (int i = 0; i < kVoices; ++i) {
      RecordedVoice& v = voices[i];
      if (v.active) continue;
      v.clip = clip;
      v.frame = 0;
      v.loop = loop;
      v.paused = false;
      v.active = true;
      v.filter.Reset();
      ApplyMix(v, mix);
      // A new generation makes handles to the channel's earlier sound stale, so they cannot stop
      // or change this one.
      return {i, ++v.generation};
    }
    return {};
  }

  void Stop(Voice voice) override {
    if (RecordedVoice* v = Find(voice)) Finish(*v);
  }

  void SetPaused(Voice voice, bool paused) override {
    if (RecordedVoice* v = Find(voice)) v->paused = paused;
  }

  void SetMix(Voice voice, const VoiceMix& mix) override {
    if (RecordedVoice* v = Find(voice)) ApplyMix(*v, mix);
  }

  bool IsPlaying(Voice voice) const override {
    return voice.valid() && voice.channel < kVoices && voices[voice.channel].active &&
           voices[voice.channel].generation == voice.generation;
  }

  // Turns seconds into whole frames and carries the fraction on: 0.016 s is 705.6 frames, so 705
  // are played now and 0.6 is added to the next call.
  void Advance(float seconds) override {
    pending += static_cast<double>(seconds) * AudioClip::kFrequency;
    const size_t frames = static_cast<size_t>(pending);
    pending -= static_cast<double>(frames);
    if (frames == 0) return;
    const size_t start = captured.size();
    if (capturing) captured.resize(start + frames * 2, 0.0f);
    for (RecordedVoice& v : voices) {
      if (v.active && !v.paused) Play(v, frames, capturing ? &captured[start] : nullptr);
    }
  }

  int Playing() const {
    int n = 0;
    for (const RecordedVoice& v : voices)
      n += v.active ? 1 : 0;
    return n;
  }

  std::vector<PlayedSound> played;
  std::vector<float> captured;
  bool capturing = false;

 private:
  RecordedVoice* Find(Voice voice) { return IsPlaying(voice) ? &voices[voice.channel] : nullptr; }

  // The filter is set up again only when cutoff or resonance changes. The test needs the old mix,
  // so the new one is stored last.
  static void ApplyMix(RecordedVoice& v, const VoiceMix& mix) {
    if (mix.cutoff > 0.0f && (mix.cutoff != v.mix.cutoff || mix.resonance != v.mix.resonance))
      v.filter.SetLowPass(mix.cutoff, mix.resonance, AudioClip::kFrequency);
    v.mix = mix;
  }

  static void Finish(RecordedVoice& v) {
    v.active = false;
    v.clip = nullptr;
  }

  // Mixes `frames` frames of the voice into `out` (or only moves it on when null).
  static void Play(RecordedVoice& v, size_t frames, float* out) {
    const std::vector<int16_t>& s = v.clip->samples();
    const size_t length = s.size() / 2;
    float left = 0, right = 0;
    PanGains(v.mix, left, right);
    left *= kMixGain;
    right *= kMixGain;
    const bool filtered = v.mix.cutoff > 0.0f;
    for (size_t i = 0; i < frames; ++i) {
      // Checked before a frame is played, so a sound whose last frame ends this block stays active
      // until a later Advance plays it again.
      if (v.frame >= length) {
        if (!v.loop) {
          Finish(v);
          return;
        }
        v.frame = 0;
      }
      if (out != nullptr) {
        float l = static_cast<float>(s[v.frame * 2]) / 32768.0f;
        float r = static_cast<float>(s[v.frame * 2 + 1]) / 32768.0f;
        if (filtered) {
          l = v.filter.Process(l, 0);
          r = v.filter.Process(r, 1);
        }
        // Voices add up without a limit, so captured values may pass 1.
        out[i * 2] += l * left;
        out[i * 2 + 1] += r * right;
      }
      ++v.frame;
    }
  }

  std::array<RecordedVoice, kVoices> voices;
  double pending = 0.0;
};

// Built on first use, so the order in which files are initialised does not matter.
RecordingOutput& TheRecorder() {
  // Never destroyed: sources may still stop their voices while the program exits.
  static RecordingOutput& recorder = *new RecordingOutput();
  return recorder;
}

}  // namespace

AudioOutput& Recorder() {
  return TheRecorder();
}

}  // namespace audio_detail

using audio_detail::TheRecorder;

const std::vector<PlayedSound>& AudioRecorder::played() {
  return TheRecorder().played;
}

// Matches the start of the clip's path; an empty prefix counts every logged sound that has a clip.
int AudioRecorder::CountPlayed(std::string_view prefix) {
  int n = 0;
  for (const PlayedSound& p : TheRecorder().played) {
    if (p.clip != nullptr && p.clip->path().starts_with(prefix)) ++n;
  }
  return n;
}

void AudioRecorder::Clear() {
  TheRecorder().played.clear();
}

int AudioRecorder::playingCount() {
  return TheRecorder().Playing();
}

// Discards the previous recording. StopCapture keeps the samples, so they can still be read or
// written to a file afterwards.
void AudioRecorder::StartCapture() {
  TheRecorder().captured.clear();
  TheRecorder().capturing = true;
}

void AudioRecorder::StopCapture() {
  TheRecorder().capturing = false;
}

const std::vector<float>& AudioRecorder::capture() {
  return TheRecorder().captured;
}

bool AudioRecorder::WriteWav(const std::string& file) {
  const std::vector<float>& mix = TheRecorder().captured;
  return WriteStereoWav(file, mix.data(), mix.size() / 2, AudioClip::kFrequency);
}
