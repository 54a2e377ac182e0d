#pragma once
// The body of a virtual camera: where it stands. It keeps `followOffset` from the camera's
// follow target, either in the target's own space (the offset turns with the target) or in
// world space, and closes the gap with per-axis damping.
//
// Damping is a time in seconds: an exponential approach that covers 99% of a still gap in
// that time, whatever the frame rate; 0 follows at once. x, y and z damp along the binding
// space's axes; angularDamping damps how the binding space follows the target's turns.
//   { "type": "FollowBody", "bindingMode": "LockToTarget", "followOffset": [0, 80, -50],
//     "xDamping": 1, "yDamping": 1, "zDamping": 1, "angularDamping": 0 }

#include "platform/base/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"

class FollowBody : public Behaviour {
 public:
  enum class BindingMode { LockToTarget = 0, WorldSpace = 1 };

  BindingMode bindingMode = BindingMode::LockToTarget;
  Vector3 followOffset{0, 0, -10};
  float xDamping = 1.0f;
  float yDamping = 1.0f;
  float zDamping = 1.0f;
  float angularDamping = 0.0f;

  // The share of a still gap closed in `deltaTime` with damping time `damping`.
  static float DampFraction(float damping, float deltaTime);

  // The camera's next position, from `current`, following `target`. With `cut` it goes
  // straight to the offset, without damping.
  Vector3 NextPosition(const Transform& target, const Vector3& current, float deltaTime, bool cut);

  static void Reflect(TypeInfo<FollowBody>& t);

 private:
  // The binding space's rotation as damped so far.
  Quaternion frame_{1, 0, 0, 0};
};
