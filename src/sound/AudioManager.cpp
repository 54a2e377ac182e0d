/*
 * Turns each game sound event into an index in a clip list and plays that clip. The Play methods
 * hand PlayClip a fixed index or PlayAny a range, and both end in PlayOn, which also serves the
 * splashes and does the bounds check for all of them. Update advances three timers that RateLimit
 * tests and clears, so impact sounds depend on it running. Splashes need the pool that Awake
 * builds; the other effects need only the shared source.
 */
#include "sound/AudioManager.h"

#include "platform/audio/AudioListener.h"
#include "platform/base/Debug.h"
#include "platform/device/Haptics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Random.h"
#include "platform/scene/Time.h"
#include "save/DataSettings.h"

void AudioManager::Awake() {
  Instance = this;
  if (!obj_audio_source) {
    Debug::LogWarning("AudioManager: no obj_audio_source; splashes stay silent");
    return;
  }
  for (int i = 0; i < max_audio; ++i) {
    GameObject* obj = Object::Instantiate(obj_audio_source.get()->root(), transform());
    sounds[i] = obj->GetComponent<AudioSource>();
    sndTransforms[i] = obj->transform();
  }
}

void AudioManager::Update() {
  timer_coin += Time::deltaTime;
  timer_gem += Time::deltaTime;
  timer_stuff += Time::deltaTime;
}

void AudioManager::PlayClip(const Clips& group, int index, const char* groupName) {
  PlayOn(sound.get(), group, index, groupName);
}

// An empty group has size 0, so whatever the index, it ends in the warning and not in a read past
// the end. A null source returns before that check, without a warning.
void AudioManager::PlayOn(AudioSource* source, const Clips& group, int index,
                          const char* groupName) {
  if (source == nullptr) return;
  if (index < 0 || index >= static_cast<int>(group.size()) || !group[index]) {
    Debug::LogWarning("AudioManager: no clip ", groupName, "[", index, "]");
    return;
  }
  source->PlayOneShot(group[index]);
}

void AudioManager::PlayAny(const Clips& group, int first, int count, const char* groupName) {
  PlayClip(group, first + Random::Range(0, count), groupName);
}

// Only a call that passes clears the timer, so dropped calls do not lengthen the wait. With a
// limit of 0.25 and frames of 0.1 s, the timer reads 0.1, 0.2, 0.3 after a sound: calls in the
// first two frames are dropped and the third plays. Of several calls in one frame at most one
// passes, because the timer stays at 0 until the next Update.
bool AudioManager::RateLimit(float& timer, float limit) {
  if (timer < limit) return false;
  timer = 0.0f;
  return true;
}

// The pulse does not depend on the clip: an id with no entry still vibrates, then warns.
void AudioManager::PlayInterface(int id) {
  Haptics::Play(HapticType::Light);
  PlayClip(InterfaceClip, id, "InterfaceClip");
}

// CurrencyClip is read by position: 0 and 1 coins added, 2 coins deducted, 3 gems added, 4 gems
// deducted, 5 not enough. Reordering the list changes which event plays what.
void AudioManager::PlayCoinsAdd() {
  PlayAny(CurrencyClip, 0, 2, "CurrencyClip");
}

void AudioManager::PlayCoinsDeduct() {
  PlayClip(CurrencyClip, 2, "CurrencyClip");
}

void AudioManager::PlayGemsAdd() {
  PlayClip(CurrencyClip, 3, "CurrencyClip");
}

void AudioManager::PlayGemsDeduct() {
  PlayClip(CurrencyClip, 4, "CurrencyClip");
}

void AudioManager::PlayNoCurrency() {
  Haptics::Play(HapticType::Failure);
  PlayClip(CurrencyClip, 5, "CurrencyClip");
}

void AudioManager::PlayMapOpen() {
  PlayAny(MapClip, 0, 2, "MapClip");
}

void AudioManager::PlayMapClose() {
  PlayAny(MapClip, 2, 2, "MapClip");
}

// ResultClip holds the failure entries first: voices at 0 and 1, the sound at 2, then success
// voices at 3 and 4 and the sound at 5.
void AudioManager::PlaySuccess() {
  PlayClip(ResultClip, 5, "ResultClip");
}

void AudioManager::PlayFailed() {
  PlayClip(ResultClip, 2, "ResultClip");
}

void AudioManager::PlaySuccessVoice() {
  PlayAny(ResultClip, 3, 2, "ResultClip");
}

void AudioManager::PlayFailedVoice() {
  PlayAny(ResultClip, 0, 2, "ResultClip");
}

void AudioManager::PlayCoins() {
  if (RateLimit(timer_coin, currency_delay))
    PlayAny(Coins, 0, static_cast<int>(Coins.size()), "Coins");
}

void AudioManager::PlayGems() {
  if (RateLimit(timer_gem, currency_delay)) PlayAny(Gems, 0, static_cast<int>(Gems.size()), "Gems");
}

void AudioManager::PlayStuff() {
  if (RateLimit(timer_stuff, stuff_delay))
    PlayAny(Stuff, 0, static_cast<int>(Stuff.size()), "Stuff");
}

void AudioManager::PlayPutCoin() {
  PlayAny(PutCoin, 0, static_cast<int>(PutCoin.size()), "PutCoin");
}

void AudioManager::PlayWhoosh() {
  PlayAny(WhooshClip, 0, static_cast<int>(WhooshClip.size()), "WhooshClip");
}

void AudioManager::PlayWaterSplash(const Vector3& pos) {
  AudioSource* source = sounds[soundID].get();
  Transform* place = sndTransforms[soundID].get();
  // Advances before the null check, so an empty slot costs one splash and does not stall the
  // rotation. After slot 19 comes 0, so the 21st splash reuses the first source.
  soundID = (soundID + 1) % max_audio;
  if (source == nullptr || place == nullptr) return;
  place->SetPosition(pos);
  PlayOn(source, WaterClip, Random::Range(0, static_cast<int>(WaterClip.size())), "WaterClip");
}

void AudioManager::RefreshVolume() {
  if (DataSettings* settings = DataSettings::data.get())
    AudioListener::volume = settings->volume_sound;
}

void AudioManager::Reflect(TypeInfo<AudioManager>& t) {
  t.Field("sound", &AudioManager::sound)
      .Field("obj_audio_source", &AudioManager::obj_audio_source)
      .Field("InterfaceClip", &AudioManager::InterfaceClip)
      .Field("CurrencyClip", &AudioManager::CurrencyClip)
      .Field("ResultClip", &AudioManager::ResultClip)
      .Field("WhooshClip", &AudioManager::WhooshClip)
      .Field("MapClip", &AudioManager::MapClip)
      .Field("WaterClip", &AudioManager::WaterClip)
      .Field("Coins", &AudioManager::Coins)
      .Field("Gems", &AudioManager::Gems)
      .Field("Stuff", &AudioManager::Stuff)
      .Field("PutCoin", &AudioManager::PutCoin)
      .Method("RefreshVolume", &AudioManager::RefreshVolume);
}

PT_REGISTER_COMPONENT(AudioManager, Behaviour);
