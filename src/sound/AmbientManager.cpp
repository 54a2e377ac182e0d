/*
 * Plays ambient tracks in random order, cross-fading between two audio sources, and moves a
 * low-pass cutoff on request. NewAmbient picks a track, starts it on the source that soundNextID
 * names and sets newAmbient; FixedUpdate then runs StepFade until the old source is silent and the
 * two swap roles. LowPass only sets flags that FixedUpdate acts on.
 */
#include "sound/AmbientManager.h"

#include <algorithm>

#include "platform/base/Debug.h"
#include "platform/scene/Random.h"
#include "save/DataSettings.h"

namespace {

float AmbientVolume() {
  const DataSettings* settings = DataSettings::data.get();
  return settings != nullptr ? settings->volume_ambient : 1.0f;
}

}  // namespace

void AmbientManager::Awake() {
  Instance = this;
  sounds.clear();
  for (AudioSource* s : GetComponentsInChildren<AudioSource>(true))
    sounds.emplace_back(s);
  lowPassFilter.clear();
  for (AudioLowPassFilter* f : GetComponentsInChildren<AudioLowPassFilter>(true))
    lowPassFilter.emplace_back(f);
  if (sounds.size() < 2)
    Debug::LogWarning("AmbientManager: needs two audio sources to cross-fade, has ", sounds.size());
  if (static_cast<int>(soundList.size()) > max_tracks) {
    Debug::LogWarning("AmbientManager: ", soundList.size(), " ambient tracks; only the first ",
                      max_tracks, " are used");
  }

  for (const Ref<AudioSource>& s : sounds) {
    s->ignoreListenerVolume = true;
    s->volume = 0.0f;
  }
  changeLowPass = 0.0f;
  for (const Ref<AudioLowPassFilter>& f : lowPassFilter)
    f->cutoffFrequency = changeLowPassMin;

  soundNextID = 1;
  // NewAmbient marks the current track as used before it picks, so curTrackID has to be valid
  // first.
  UpdateClipID();
  NewAmbient();
}

int AmbientManager::trackCount() const {
  return std::min(static_cast<int>(soundList.size()), max_tracks);
}

// Tries three random draws, then takes the lowest unused track. When none is left it clears the
// flags except the current track's and goes round once more: with tracks 0 to 2 and track 2
// current, the second pass can only pick 0 or 1.
void AmbientManager::UpdateClipID() {
  // One track (or none) cannot yield another: it simply stays.
  if (trackCount() <= 1) {
    tempCurTrackID = curTrackID;
    curTrackID = 0;
    return;
  }
  for (;;) {
    tempCurTrackID = curTrackID;
    rangeMin = 0;
    rangeMax = trackCount();
    for (int attempt = 0; attempt < 3; ++attempt) {
      curTrackID = Random::Range(rangeMin, rangeMax);
      if (!isUsed[curTrackID]) return;
    }
    for (int i = rangeMin; i < rangeMax; ++i) {
      if (!isUsed[i]) {
        curTrackID = i;
        return;
      }
    }
    // The cycle is over. The track chosen before must not come straight back.
    std::fill(isUsed.begin() + rangeMin, isUsed.begin() + rangeMax, false);
    isUsed[tempCurTrackID] = true;
  }
}

void AmbientManager::NewAmbient() {
  if (soundList.empty()) {
    Debug::LogWarning("No ambient clips in the massive. Canceling 'play ambient'");
    return;
  }
  isUsed[curTrackID] = true;
  UpdateClipID();
  if (soundNextID < static_cast<int>(sounds.size())) {
    AudioSource* next = sounds[soundNextID].get();
    next->clip = soundList[curTrackID];
    next->Play();
  }
  changeUp = 0.0f;
  changeDown = AmbientVolume();
  newAmbient = true;
}

void AmbientManager::LowPass(bool value) {
  onLowPass = value;
  offLowPass = !value;
}

void AmbientManager::RefreshVolume() {
  const float volume = AmbientVolume();
  for (const Ref<AudioSource>& s : sounds) {
    s->volume = volume;
    if (volume <= 0.0f) {
      s->Pause();
    } else {
      s->UnPause();
    }
  }
  enabled = volume > 0.0f;
}

void AmbientManager::RefreshAudioSourceIDs() {
  soundCurID = soundNextID;
  soundNextID = soundCurID == 0 ? 1 : 0;
}

// Ends only when the old source has reached 0 and the new one the set volume, which is read anew
// on each step and may have changed. From 0.75 in steps of 0.25, say, both take three steps.
void AmbientManager::StepFade() {
  const float volume = AmbientVolume();
  if (changeUp < volume) changeUp += changeSoundRange;
  changeDown -= changeSoundRange;
  const int count = static_cast<int>(sounds.size());
  if (soundCurID < count) sounds[soundCurID]->volume = changeDown;
  if (soundNextID < count) sounds[soundNextID]->volume = changeUp;
  if (changeDown <= 0.0f && changeUp >= volume) {
    newAmbient = false;
    // Must come before the swap, after which soundCurID names the source that has just faded in.
    if (soundCurID < count) sounds[soundCurID]->Stop();
    RefreshAudioSourceIDs();
  }
}

// changeLowPass can overshoot 0..1 by part of a step, and the curve may leave that range too; the
// clamp keeps the cutoff between its limits. Limits of 1000 and 5000, say, give 3000 at t 0.5.
void AmbientManager::SetCutoff(const AnimationCurve& curve) {
  const float t = std::clamp(curve.Evaluate(changeLowPass), 0.0f, 1.0f);
  const float cutoff = changeLowPassMin + (changeLowPassMax - changeLowPassMin) * t;
  for (const Ref<AudioLowPassFilter>& f : lowPassFilter)
    f->cutoffFrequency = cutoff;
}

// LowPass never sets both flags, so a new ramp replaces the running one and starts from where
// changeLowPass stands.
void AmbientManager::FixedUpdate() {
  if (newAmbient) StepFade();
  if (onLowPass) {
    changeLowPass -= changeLowPassRangeOn;
    SetCutoff(curveOn);
    if (changeLowPass <= 0.0f) onLowPass = false;
  }
  if (offLowPass) {
    changeLowPass += changeLowPassRangeOff;
    SetCutoff(curveOff);
    if (changeLowPass >= 1.0f) offLowPass = false;
  }
}

void AmbientManager::Reflect(TypeInfo<AmbientManager>& t) {
  t.Field("soundList", &AmbientManager::soundList)
      .Field("curveOn", &AmbientManager::curveOn)
      .Field("curveOff", &AmbientManager::curveOff)
      .Method("NewAmbient", &AmbientManager::NewAmbient)
      .Method("RefreshVolume", &AmbientManager::RefreshVolume);
}

PT_REGISTER_COMPONENT(AmbientManager, Behaviour);
