#pragma once
// A scene's physics world: gravity and the solver's settings, applied when the scene wakes.
// A game states its world's tuning here, in its scene, next to what it tunes; scenes without
// one keep the engine's defaults. The helper threads are the device's, not the scene's: it
// leaves them as the game or the platform set them.
//   { "type": "PhysicsScene", "gravity": [0, -100, 0], "solverIterations": 10 }

#include "platform/base/Math.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"

class PhysicsScene : public Behaviour {
 public:
  Vector3 gravity{0, -9.81f, 0};
  int solverIterations = PhysicsSettings{}.solverIterations;
  bool splitImpulse = PhysicsSettings{}.splitImpulse;
  float sleepLinearThreshold = PhysicsSettings{}.sleepLinearThreshold;
  float sleepAngularThreshold = PhysicsSettings{}.sleepAngularThreshold;
  float sleepTime = PhysicsSettings{}.sleepTime;
  float defaultContactOffset = PhysicsSettings{}.defaultContactOffset;

  void Awake() override;

  static void Reflect(TypeInfo<PhysicsScene>& t);
};
