#pragma once
// A box of `size` (full edge lengths) around `center`, in the object's local space.
//   { "type": "BoxCollider", "size": [2, 1, 2], "isTrigger": true }

#include "platform/physics/Collider.h"

class BoxCollider : public Collider {
 public:
  Vector3 size{1, 1, 1};

  static void Reflect(TypeInfo<BoxCollider>& t);

 protected:
  void Describe(physics_detail::ShapeDesc& out) const override;
};
