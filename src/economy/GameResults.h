#pragma once
// The results screen. For now it records that results were asked for; the screen, rewards and
// offers come with the results issue.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class GameResults : public Behaviour {
 public:
  static inline Ref<GameResults> Instance;
  int shown = 0;

  void Awake() override;
  void ShowResults(bool prewarmed);
};
