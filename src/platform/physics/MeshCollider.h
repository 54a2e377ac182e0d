#pragma once
// The convex hull of `points` (object space, around `center`). Meshes arrive with the
// renderer; until then the points are given as a field. Only convex hulls are supported;
// fewer than four points leave the collider out of the world with a warning.
//   { "type": "MeshCollider", "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]] }

#include <vector>

#include "platform/physics/Collider.h"

class MeshCollider : public Collider {
 public:
  std::vector<Vector3> points;

  static void Reflect(TypeInfo<MeshCollider>& t);

 protected:
  void Describe(physics_detail::ShapeDesc& out) const override;
};
