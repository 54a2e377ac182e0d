#pragma once
// A cylinder of `radius` and `height` along the object's Y axis through `center`: the coin
// shape.
//   { "type": "CylinderCollider", "radius": 2.4, "height": 0.6 }

#include "platform/physics/Collider.h"

class CylinderCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 1.0f;

  static void Reflect(TypeInfo<CylinderCollider>& t);

 protected:
  void Describe(physics_detail::ShapeDesc& out) const override;
};
