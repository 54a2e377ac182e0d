// Once per frame, after the game moved things: every enabled source pushes its volume,
// position and filter to what it has sounding, and the recorder mixes the frame's audio. Clips
// kept encoded are decoded a little each frame, so they are whole before they first play.

#include <algorithm>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput_internal.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/PlayerLoop.h"
#include "platform/scene/Time.h"

namespace audio_detail {
namespace {

// What the decoding of kept clips may take of a frame: the whole set, in a page, in some
// four seconds at 60 frames a second.
constexpr double kDecodeMsPerFrame = 2.0;

struct State {
  std::unique_ptr<AudioOutput> installed;
  // Enabled sources; each removes itself when disabled, so no entry outlives its source.
  std::vector<AudioSource*> sources;
};

State& S() {
  static State& state = *new State();
  return state;
}

class AudioSystem final : public EngineSystem {
 public:
  void Animate() override {
    for (AudioSource* source : S().sources)
      source->Refresh();
    AudioOutput::Current().Advance(Time::unscaledDeltaTime);
    AudioClip::DecodeKept(kDecodeMsPerFrame);
  }
};

[[maybe_unused]] const bool kSystemRegistered = [] {
  static AudioSystem& system = *new AudioSystem();
  PlayerLoop::AddSystem(&system);
  return true;
}();

}  // namespace

AudioOutput& AudioOutput::Current() {
  return S().installed != nullptr ? *S().installed : Recorder();
}

void AudioOutput::Install(std::unique_ptr<AudioOutput> output) {
  S().installed = std::move(output);
}

void AddSource(AudioSource* source) {
  S().sources.push_back(source);
}

void RemoveSource(AudioSource* source) {
  auto& list = S().sources;
  list.erase(std::remove(list.begin(), list.end(), source), list.end());
}

}  // namespace audio_detail
