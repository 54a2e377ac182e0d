#pragma once
// Sound effects. For now it counts what would play; the sources, clips and rate limits come
// with the sound issue.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Math.h"
#include "platform/scene/Ref.h"

class AudioManager : public Behaviour {
 public:
  static inline Ref<AudioManager> Instance;
  int coins_add = 0;
  int gems_add = 0;
  int gems_deduct = 0;
  int interface_sounds = 0;
  int coins = 0;
  int put_coins = 0;
  int stuff = 0;
  int gems = 0;
  int water_splash = 0;
  Vector3 water_splash_pos{0, 0, 0};
  int success = 0;
  int success_voice = 0;
  int failed = 0;
  int failed_voice = 0;
  int whoosh = 0;

  void Awake() override;
  void PlayCoinsAdd();
  void PlayGemsAdd();
  void PlayGemsDeduct();
  void PlayInterface(int id);
  // A coin landing or touching something.
  void PlayCoins();
  // The hand letting a coin go.
  void PlayPutCoin();
  // A thing hit something.
  void PlayStuff();
  // A gem hit something.
  void PlayGems();
  // Something fell into water at `position`.
  void PlayWaterSplash(const Vector3& position);
  // Results: the jingle and the cheer of a won or lost level, and the panels' whoosh.
  void PlaySuccess();
  void PlaySuccessVoice();
  void PlayFailed();
  void PlayFailedVoice();
  void PlayWhoosh();
};
