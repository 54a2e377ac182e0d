#pragma once
// A sphere of `radius` around `center`.
//   { "type": "SphereCollider", "radius": 0.5 }

#include "platform/physics/Collider.h"

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  static void Reflect(TypeInfo<SphereCollider>& t);

 protected:
  void Describe(physics_detail::ShapeDesc& out) const override;
};
