#pragma once
// Sound effects. Every effect but the splash is a one-shot on the one shared source, so
// effects overlap and never cut each other; splashes play from a pool of placed sources used
// in rotation. Impact sounds are thinned by rate limits so a pile of colliding coins does not
// flood the mix. The master volume comes from the settings.

#include <array>
#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/assets/Prefab.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "sound/InterfaceSound.h"

class AudioManager : public Behaviour {
 public:
  using Clips = std::vector<AssetRef<AudioClip>>;

  static inline Ref<AudioManager> Instance;
  static constexpr int max_audio = 20;
  static constexpr float currency_delay = 0.1f;
  static constexpr float stuff_delay = 0.25f;

  Ref<AudioSource> sound;
  AssetRef<Prefab> obj_audio_source;
  std::array<Ref<AudioSource>, max_audio> sounds;
  std::array<Ref<Transform>, max_audio> sndTransforms;
  int soundID = 0;
  float timer_coin = 0.0f;
  float timer_gem = 0.0f;
  float timer_stuff = 0.0f;

  Clips InterfaceClip, CurrencyClip, ResultClip, WhooshClip, MapClip, WaterClip, Coins, Gems, Stuff,
      PutCoin;

  void Awake() override;
  void Update() override;

  // A light haptic pulse, then `InterfaceClip[id]`.
  void PlayInterface(int id);
  void PlayInterface(InterfaceSound sound) { PlayInterface(static_cast<int>(sound)); }
  void PlayCoinsAdd();
  void PlayCoinsDeduct();
  void PlayGemsAdd();
  void PlayGemsDeduct();
  // A failure pulse, then the "not enough" sound.
  void PlayNoCurrency();
  void PlayMapOpen();
  void PlayMapClose();
  void PlaySuccess();
  void PlayFailed();
  void PlaySuccessVoice();
  void PlayFailedVoice();
  // Impacts, rate-limited: calls that come too soon are dropped.
  void PlayCoins();
  void PlayGems();
  void PlayStuff();
  // The hand letting a coin go.
  void PlayPutCoin();
  void PlayWhoosh();
  // Something fell into water at `pos`: the next pooled source moves there and plays.
  void PlayWaterSplash(const Vector3& pos);
  // Master volume = the sound-volume setting.
  void RefreshVolume();

  static void Reflect(TypeInfo<AudioManager>& t);

 private:
  // Entry `index` of `group` on the shared source (or on `source`); a missing entry is a
  // warning naming it.
  void PlayClip(const Clips& group, int index, const char* groupName);
  static void PlayOn(AudioSource* source, const Clips& group, int index, const char* groupName);
  // One entry of [first, first + count) chosen uniformly.
  void PlayAny(const Clips& group, int first, int count, const char* groupName);
  static bool RateLimit(float& timer, float limit);
};
