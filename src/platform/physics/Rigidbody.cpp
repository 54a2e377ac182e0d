/*
 * Script-facing side of a simulated body, passing calls on to the Bullet object held in `impl_`.
 * Enabling hands the body to the `World` singleton and disabling takes it out, so `impl_->inWorld`
 * decides how most calls behave: reads fall back to stored velocities or the Transform, while
 * forces and sleep requests are dropped. Velocity, force and torque calls act on the Bullet object
 * at once, whereas move requests are only recorded in `impl_`.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/physics/PhysicsWorld_internal.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

using physics_detail::FromBt;
using physics_detail::ToBt;
using physics_detail::World;

namespace {
// The lambda runs during static initialization, so the names are registered without an explicit
// call; the bool exists only to trigger it.
[[maybe_unused]] const bool kEnums = [] {
  TypeRegistry::RegisterEnum<RigidbodyInterpolation>({{"None", 0}, {"Interpolate", 1}});
  TypeRegistry::RegisterEnum<CollisionDetectionMode>(
      {{"Discrete", 0}, {"Continuous", 1}, {"ContinuousSpeculative", 2}});
  return true;
}();
}  // namespace

PT_REGISTER_COMPONENT(Rigidbody, Behaviour);

Rigidbody::Rigidbody() : impl_(std::make_unique<physics_detail::BodyImpl>()) {}

Rigidbody::~Rigidbody() {
  // The object is going away with its components: colliders are not handed on.
  World::Get().RemoveBody(*this, false);
}

void Rigidbody::Reflect(TypeInfo<Rigidbody>& t) {
  t.Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("interpolation", &Rigidbody::interpolation)
      .Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode)
      .Method("Sleep", &Rigidbody::Sleep)
      .Method("WakeUp", &Rigidbody::WakeUp);
}

void Rigidbody::OnEnable() {
  World::Get().AddBody(*this);
}

void Rigidbody::OnDisable() {
  World::Get().RemoveBody(*this, true);
}

bool Rigidbody::inWorld() const {
  return impl_->inWorld;
}

Vector3 Rigidbody::velocity() const {
  return impl_->inWorld ? FromBt(impl_->object->getLinearVelocity()) : velocity_;
}

// The stored copy is updated even while the body is in the world. A non-zero value wakes a
// sleeping body, since Bullet does not move sleeping ones; a zero value leaves it asleep.
void Rigidbody::SetVelocity(const Vector3& value) {
  velocity_ = value;
  if (!impl_->inWorld) return;
  impl_->object->setLinearVelocity(ToBt(value));
  if (value != Vector3(0, 0, 0)) impl_->object->activate();
}

Vector3 Rigidbody::angularVelocity() const {
  return impl_->inWorld ? FromBt(impl_->object->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& value) {
  angularVelocity_ = value;
  if (!impl_->inWorld) return;
  impl_->object->setAngularVelocity(ToBt(value));
  if (value != Vector3(0, 0, 0)) impl_->object->activate();
}

Vector3 Rigidbody::position() const {
  return impl_->inWorld ? FromBt(impl_->object->getWorldTransform().getOrigin())
                        : transform()->position();
}

Quaternion Rigidbody::rotation() const {
  return impl_->inWorld ? FromBt(impl_->object->getWorldTransform().getRotation())
                        : transform()->rotation();
}

// Both velocities are cleared first, so a later wake-up does not resume the old motion.
void Rigidbody::Sleep() {
  if (!impl_->inWorld || impl_->kinematic) return;
  btRigidBody& body = *impl_->object;
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  body.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  // Passing true forces activation, because Bullet otherwise ignores the call for static and
  // kinematic objects.
  if (impl_->inWorld) impl_->object->activate(true);
}

bool Rigidbody::IsSleeping() const {
  return impl_->inWorld && impl_->object->getActivationState() == ISLAND_SLEEPING;
}

// A second call before the target is consumed replaces the first. Position and rotation have
// separate flags, so either can be requested alone.
void Rigidbody::MovePosition(const Vector3& position) {
  impl_->movePending = true;
  impl_->moveTarget = position;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
  impl_->rotatePending = true;
  impl_->rotateTarget = rotation;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (!impl_->inWorld || impl_->kinematic) return;
  btRigidBody& body = *impl_->object;
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      body.applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Bullet divides force by mass, so multiplying first cancels it: with mass 250, an
      // acceleration of 2 becomes a force of 500 and again yields 2. `impl_->mass` is the mass
      // last applied, which can differ from a freshly edited `mass` field.
      body.applyCentralForce(f * impl_->mass);
      break;
    case ForceMode::Impulse:
      body.applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      body.setLinearVelocity(body.getLinearVelocity() + f);
      break;
  }
  body.activate();
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (!impl_->inWorld || impl_->kinematic) return;
  btRigidBody& body = *impl_->object;
  const btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force:
      body.applyTorque(t);
      break;
    case ForceMode::Acceleration:
      // An angular acceleration for one step, whatever the inertia.
      body.setAngularVelocity(body.getAngularVelocity() + t * Time::fixedDeltaTime);
      break;
    case ForceMode::Impulse:
      body.applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      body.setAngularVelocity(body.getAngularVelocity() + t);
      break;
  }
  body.activate();
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
  if (!impl_->inWorld || impl_->kinematic) return;
  btRigidBody& body = *impl_->object;
  // Bullet expects the offset from the centre of mass in world axes, not a world point.
  const btVector3 rel = ToBt(position) - body.getWorldTransform().getOrigin();
  btVector3 f = ToBt(force);
  // These two modes ignore mass, so it is multiplied in before Bullet divides it out: a velocity
  // change of 3 at mass 4 becomes an impulse of 12. The resulting spin still depends on the
  // inertia.
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) f *= impl_->mass;
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
    body.applyForce(f, rel);
  else
    body.applyImpulse(f, rel);
  body.activate();
}
