/*
 * Turns a source's settings into mixed voices on the current audio output. Play and PlayOneShot
 * compute a mix, start a voice with it and keep the returned handle, through which stopping,
 * pausing and later mix changes are done. OnEnable puts the source on the list of sources that are
 * refreshed each frame, and Refresh then sends a new mix to the held voices when it differs from
 * the last one.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioLowPassFilter.h"
#include "platform/base/Debug.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

using audio_detail::AudioOutput;
using audio_detail::VoiceMix;

namespace audio_detail {
void AddSource(AudioSource* source);
void RemoveSource(AudioSource* source);
}  // namespace audio_detail

void AudioSource::Play() {
  AudioOutput& out = AudioOutput::Current();
  out.Stop(main_);
  paused_ = false;
  lastMix_ = CurrentMix();
  main_ = out.Start(clip.asset, lastMix_, loop, false);
}

void AudioSource::PlayOneShot(const AssetRef<AudioClip>& shot, float volumeScale) {
  if (!shot) {
    Debug::LogWarning("AudioSource on ", gameObject()->name, ": PlayOneShot without a clip");
    return;
  }
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("AudioSource on ", gameObject()->name, ": cannot play while disabled");
    return;
  }
  AudioOutput& out = AudioOutput::Current();
  int slot = nextShot_;
  // Takes the first slot whose sound has ended. With all 16 still sounding, the slot at nextShot_
  // is reused: its handle is overwritten and that older sound plays on untracked.
  for (int i = 0; i < kShots; ++i) {
    if (!out.IsPlaying(shots_[i])) {
      slot = i;
      break;
    }
  }
  nextShot_ = (slot + 1) % kShots;
  VoiceMix mix = CurrentMix();
  mix.gain *= volumeScale;
  // Kept so Refresh can rebuild this shot's gain from a new source mix: scale 0.4 gives 0.2 at
  // volume 0.5 and 0.4 once the volume is 1.
  shotScale_[slot] = volumeScale;
  shots_[slot] = out.Start(shot.asset, mix, false, true);
}

// Takes a plain function pointer, so the lambdas passed in cannot capture and each looks up the
// current output itself.
void AudioSource::ForEachVoice(void (*action)(Voice)) {
  action(main_);
  for (Voice v : shots_)
    action(v);
}

void AudioSource::Stop() {
  ForEachVoice([](Voice v) { AudioOutput::Current().Stop(v); });
  main_ = {};
  shots_.fill({});
  paused_ = false;
}

void AudioSource::Pause() {
  paused_ = true;
  ForEachVoice([](Voice v) { AudioOutput::Current().SetPaused(v, true); });
}

void AudioSource::UnPause() {
  paused_ = false;
  ForEachVoice([](Voice v) { AudioOutput::Current().SetPaused(v, false); });
}

bool AudioSource::isPlaying() const {
  // The output counts a paused voice as playing, so the flag has to be checked as well.
  return !paused_ && AudioOutput::Current().IsPlaying(main_);
}

float AudioSource::EffectiveVolume() const {
  return CurrentMix().gain;
}

VoiceMix AudioSource::CurrentMix() const {
  VoiceMix mix;
  mix.gain = std::max(volume, 0.0f);
  if (!ignoreListenerVolume) mix.gain *= std::clamp(AudioListener::volume, 0.0f, 1.0f);

  const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
  if (blend > 0.0f) {
    const AudioListener* listener = AudioListener::current();
    const Vector3 ears = listener != nullptr ? listener->transform()->position() : Vector3(0.0f);
    const Vector3 right =
        listener != nullptr ? listener->transform()->right() : Vector3(1.0f, 0.0f, 0.0f);
    const Vector3 offset = transform()->position() - ears;
    const float distance = glm::length(offset);
    const float nearest = std::max(minDistance, 0.01f);
    // Inverse distance, held at nearest / maxDistance beyond the far limit rather than reaching
    // silence. With minDistance 1 and distance 4 the falloff is 0.25, and a blend of 0.5 makes the
    // gain factor 0.625. The inner max keeps the clamp's bounds in order when maxDistance is below
    // minDistance.
    const float falloff = nearest / std::clamp(distance, nearest, std::max(maxDistance, nearest));
    mix.gain *= 1.0f + (falloff - 1.0f) * blend;
    // A source on top of the ears has no usable direction; it stays centred instead of dividing by
    // almost zero.
    if (distance > 1e-4f)
      mix.pan = std::clamp(glm::dot(offset / distance, right), -1.0f, 1.0f) * blend;
  }

  if (const AudioLowPassFilter* filter = GetComponent<AudioLowPassFilter>();
      filter != nullptr && filter->isActiveAndEnabled()) {
    mix.cutoff = filter->EffectiveCutoff();
    mix.resonance = filter->lowpassResonanceQ;
  }
  return mix;
}

void AudioSource::Refresh() {
  const VoiceMix mix = CurrentMix();
  if (mix == lastMix_) return;
  lastMix_ = mix;
  AudioOutput& out = AudioOutput::Current();
  out.SetMix(main_, mix);
  for (int i = 0; i < kShots; ++i) {
    if (!shots_[i].valid()) continue;
    VoiceMix shot = mix;
    shot.gain *= shotScale_[i];
    out.SetMix(shots_[i], shot);
  }
}

void AudioSource::OnEnable() {
  audio_detail::AddSource(this);
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  // Silenced before leaving the list, because no Refresh would reach its voices afterwards.
  Stop();
  audio_detail::RemoveSource(this);
}

void AudioSource::Reflect(TypeInfo<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("ignoreListenerVolume", &AudioSource::ignoreListenerVolume)
      .Field("spatialBlend", &AudioSource::spatialBlend)
      .Field("minDistance", &AudioSource::minDistance)
      .Field("maxDistance", &AudioSource::maxDistance)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop);
}

PT_REGISTER_COMPONENT(AudioSource, Behaviour);
