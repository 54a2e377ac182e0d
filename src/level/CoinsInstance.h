#pragma once
// The coin pool of the level. For now it records the requests of the game flow; the pool of
// coins comes with level play.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class CoinsInstance : public Behaviour {
 public:
  static inline Ref<CoinsInstance> Instance;

  int prepared_type = -1;
  int prepared_id = -1;
  bool paused = false;

  void Awake() override;
  // Builds the pool for the skin in use.
  void PrepareCoins();
  void PauseCoins();
};
