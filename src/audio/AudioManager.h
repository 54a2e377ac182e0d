#pragma once
// Sound effects. For now it counts what would play; the sources, clips and rate limits come
// with the sound issue.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class AudioManager : public Behaviour {
 public:
  static inline Ref<AudioManager> Instance;
  int coins_add = 0;
  int gems_add = 0;
  int gems_deduct = 0;
  int interface_sounds = 0;

  void Awake() override;
  void PlayCoinsAdd();
  void PlayGemsAdd();
  void PlayGemsDeduct();
  void PlayInterface(int id);
};
