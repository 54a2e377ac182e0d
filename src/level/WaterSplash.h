#pragma once
// A trigger volume of water: a body falling in makes a splash sound and the splash effect
// where it entered.

#include "platform/base/Math.h"
#include "platform/scene/Behaviour.h"

class WaterSplash : public Behaviour {
 public:
  // ParticleManager's water splash.
  static constexpr int kSplashEffect = 5;

  Vector3 splash_pos{0, 0, 0};

  void OnTriggerEnter(Collider& other) override;
};
