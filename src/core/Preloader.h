#pragma once
// Scene 0: fetches the test cohort and starts loading the game scene.

#include "platform/scene/Behaviour.h"

class Preloader : public Behaviour {
 public:
  void Start() override;
};
