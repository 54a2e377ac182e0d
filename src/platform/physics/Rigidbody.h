#pragma once
// A simulated body. It makes the colliders of its object and of the children without a body
// of their own one compound shape; its centre of mass is the object's origin and its inertia
// is summed from the shapes (mass shared by their volumes). Dynamic bodies move under gravity,
// forces and contacts and write their pose into the Transform after each fixed step; kinematic
// bodies follow the Transform or MovePosition / MoveRotation and push dynamic bodies out of
// the way. Moving a Transform from code teleports its body before the next step.
//
// Drag follows the big engines' model, applied once per step: v <- v / (1 + drag * dt), and
// the same for spin with angularDrag (Bullet's own damping stays off).
//
// With interpolation, the rendered pose is blended between the last two fixed steps. It is
// written into the Transform in the animation phase (after LateUpdate, before rendering), so
// Update and LateUpdate see the latest simulated pose and the frame draws the blend. Moving
// the Transform from code in between wins over the blend.
//
// Disabling the Rigidbody (or destroying it) leaves its colliders to the next body above them,
// or makes them static. Fields may change at any time; they apply before the next step.
//   { "type": "Rigidbody", "mass": 250, "drag": 0.5, "interpolation": "Interpolate" }

#include <memory>

#include "platform/base/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"

namespace physics_detail {
struct BodyImpl;
class World;
}  // namespace physics_detail

enum class RigidbodyInterpolation { None = 0, Interpolate = 1 };
// Continuous modes sweep the body's core sphere against the world to stop tunnelling; the
// speculative mode has no separate implementation in Bullet and sweeps as Continuous does.
enum class CollisionDetectionMode { Discrete = 0, Continuous = 1, ContinuousSpeculative = 2 };
enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 3 };

class Rigidbody : public Behaviour {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
  CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;

  Vector3 velocity() const;
  void SetVelocity(const Vector3& value);
  Vector3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(const Vector3& value);

  // Pose as the physics world has it (the Transform may show an interpolated one).
  Vector3 position() const;
  Quaternion rotation() const;

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  // Kinematic bodies move there during the next step, pushing what is in the way; dynamic
  // bodies are placed there before the next step.
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vector3& force, const Vector3& position,
                          ForceMode mode = ForceMode::Force);

  // Whether the body is in the physics world now.
  bool inWorld() const;

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeInfo<Rigidbody>& t);

 private:
  friend class physics_detail::World;
  std::unique_ptr<physics_detail::BodyImpl> impl_;
  // Values kept while the body is not in the world.
  Vector3 velocity_{0, 0, 0};
  Vector3 angularVelocity_{0, 0, 0};
};
