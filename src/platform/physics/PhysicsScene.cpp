/*
 * Exposes gravity and solver tuning as scene fields and copies them into the global physics state
 * on Awake.
 */
#include "platform/physics/PhysicsScene.h"

#include "platform/physics/Physics.h"

PT_REGISTER_COMPONENT(PhysicsScene, Behaviour);

void PhysicsScene::Reflect(TypeInfo<PhysicsScene>& t) {
  t.Field("gravity", &PhysicsScene::gravity)
      .Field("solverIterations", &PhysicsScene::solverIterations)
      .Field("splitImpulse", &PhysicsScene::splitImpulse)
      .Field("sleepLinearThreshold", &PhysicsScene::sleepLinearThreshold)
      .Field("sleepAngularThreshold", &PhysicsScene::sleepAngularThreshold)
      .Field("sleepTime", &PhysicsScene::sleepTime)
      .Field("defaultContactOffset", &PhysicsScene::defaultContactOffset);
}

void PhysicsScene::Awake() {
  // Bodies compare their gravity with this one when they are synced, so no further call is needed.
  Physics::gravity = gravity;
  // Starts from the defaults and replaces the settings whole, so a value without a field here,
  // such as contactThreads, returns to its default.
  PhysicsSettings s;
  s.solverIterations = solverIterations;
  s.splitImpulse = splitImpulse;
  s.sleepLinearThreshold = sleepLinearThreshold;
  s.sleepAngularThreshold = sleepAngularThreshold;
  s.sleepTime = sleepTime;
  s.defaultContactOffset = defaultContactOffset;
  Physics::SetSettings(s);
}
