#pragma once
// The ambient soundscape: a track chosen at random without repeats, cross-faded in when a
// level starts, under a low-pass that muffles it while the results screen is up and clears
// it during play. Its volume is the ambient setting, independent of the master volume, and
// all of its stepping runs at the physics rate, so fades are counted in steps.

#include <array>
#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "platform/assets/AssetRef.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioLowPassFilter.h"
#include "platform/audio/AudioSource.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class AmbientManager : public Behaviour {
 public:
  static inline Ref<AmbientManager> Instance;
  static constexpr int max_tracks = 16;

  std::vector<Ref<AudioSource>> sounds;
  std::vector<Ref<AudioLowPassFilter>> lowPassFilter;
  std::vector<AssetRef<AudioClip>> soundList;

  static inline std::array<bool, max_tracks> isUsed{};
  static inline int curTrackID = 0;
  static inline int tempCurTrackID = 0;
  static inline int soundCurID = 0;
  static inline int soundNextID = 0;
  static inline int rangeMin = 0;
  static inline int rangeMax = 0;

  float changeUp = 0.0f;
  float changeDown = 0.0f;
  static constexpr float changeSoundRange = 0.01f;
  float changeLowPass = 0.0f;
  static constexpr float changeLowPassRangeOn = 0.01f;
  static constexpr float changeLowPassRangeOff = 0.015f;
  static constexpr float changeLowPassMin = 500.0f;
  static constexpr float changeLowPassMax = 16000.0f;

  AnimationCurve curveOn;
  AnimationCurve curveOff;
  bool newAmbient = false;
  bool onLowPass = false;
  bool offLowPass = false;

  void Awake() override;
  void FixedUpdate() override;

  // Chooses the next track and starts the cross-fade to it.
  void NewAmbient();
  // true closes the filter (results screen), false opens it (play); from where it is now.
  void LowPass(bool value);
  // Applies the ambient setting; at 0 the ambience pauses and stepping stops.
  void RefreshVolume();
  void UpdateClipID();
  void RefreshAudioSourceIDs();

  static void Reflect(TypeInfo<AmbientManager>& t);

 private:
  int trackCount() const;
  void StepFade();
  void SetCutoff(const AnimationCurve& curve);
};
