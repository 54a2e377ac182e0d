#pragma once
// Where a new particle starts and which way it flies, in the shape's own space (before the
// shape's position, rotation and scale). Draws from the engine Random.

#include <memory>
#include <vector>

#include "platform/particles/ParticleModules.h"

namespace particle_shape {

struct Sample {
  Vector3 position{0, 0, 0};
  Vector3 direction{0, 0, 1};
};

// A mesh's triangles with their running area, so a random point falls on each triangle in
// proportion to its area. Rebuilt only when the mesh, or its contents, change.
class MeshSurface {
 public:
  void Update(const std::shared_ptr<Mesh>& mesh);
  bool empty() const { return totalArea_ <= 0; }
  // A point on the surface and its triangle's normal; the origin and +Z when empty.
  Sample Pick() const;

 private:
  std::shared_ptr<const Mesh> mesh_;
  uint64_t version_ = 0;
  // Three vertex indices per triangle, and the area up to and including each triangle.
  std::vector<uint32_t> corners_;
  std::vector<float> runningArea_;
  float totalArea_ = 0;
};

// Evenly over the unit sphere.
Vector3 RandomDirection();

Sample SampleShape(const ShapeModule& shape, const MeshSurface& surface);

}  // namespace particle_shape
