#pragma once
// A capsule of `radius` and total `height` (caps included) along `direction` (0 = X, 1 = Y,
// 2 = Z) through `center`. A height below twice the radius gives a sphere.
//   { "type": "CapsuleCollider", "radius": 0.5, "height": 2, "direction": 1 }

#include "platform/physics/Collider.h"

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;

  static void Reflect(TypeInfo<CapsuleCollider>& t);

 protected:
  void Describe(physics_detail::ShapeDesc& out) const override;
};
