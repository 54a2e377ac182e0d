/*
 * Copies a scene's physics fields into the global world when the component wakes. The copy is made
 * once, so edits to the fields after Awake do not reach the world by themselves.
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
  // Gravity is a static of Physics and not part of PhysicsSettings, so it is set apart from the
  // rest.
  Physics::gravity = gravity;
  // The helper threads are the device's choice, kept from before.
  PhysicsSettings s = Physics::settings();
  s.solverIterations = solverIterations;
  s.splitImpulse = splitImpulse;
  s.sleepLinearThreshold = sleepLinearThreshold;
  s.sleepAngularThreshold = sleepAngularThreshold;
  s.sleepTime = sleepTime;
  s.defaultContactOffset = defaultContactOffset;
  // Handing over the whole struct once applies the six values together.
  Physics::SetSettings(s);
}
