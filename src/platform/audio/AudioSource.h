#pragma once
// Plays clips. `Play` starts the source's own clip (looping if asked), replacing what it was
// playing; `PlayOneShot` lays a clip over whatever sounds, and one-shots never cut each other
// or the clip. A placed source (`spatialBlend` 1) fades with distance from the listener
// (inverse distance between `minDistance` and `maxDistance`) and pans to its side. Volume,
// position and an AudioLowPassFilter on the object apply to everything sounding, every frame.
//   { "type": "AudioSource", "clip": "Sounds/Ambient/rain", "loop": true, "volume": 0.5 }

#include <array>

#include "platform/assets/AssetRef.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput_internal.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"

class AudioSource : public Behaviour {
 public:
  AssetRef<AudioClip> clip;
  float volume = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
  // Skips the master volume (AudioListener::volume).
  bool ignoreListenerVolume = false;
  // 0: heard flat wherever it is; 1: placed in the world.
  float spatialBlend = 0.0f;
  float minDistance = 1.0f;
  float maxDistance = 500.0f;

  void Play();
  void PlayOneShot(const AssetRef<AudioClip>& shot, float volumeScale = 1.0f);
  // Stops the clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  // The source's own clip sounds (not paused); one-shots do not count.
  bool isPlaying() const;
  // The gain it is mixed with now: volume, master volume and distance.
  float EffectiveVolume() const;

  void OnEnable() override;
  void OnDisable() override;

  // Pushes volume, position and filter changes to what is sounding (once per frame).
  void Refresh();

  static void Reflect(TypeInfo<AudioSource>& t);

 private:
  using Voice = audio_detail::Voice;
  static constexpr int kShots = 16;

  audio_detail::VoiceMix CurrentMix() const;
  void ForEachVoice(void (*action)(Voice));

  Voice main_;
  // A one-shot past the last slot still plays; it only stops following volume changes.
  std::array<Voice, kShots> shots_{};
  std::array<float, kShots> shotScale_{};
  int nextShot_ = 0;
  bool paused_ = false;
  audio_detail::VoiceMix lastMix_;
};
