#include "platform/particles/ParticleShape_internal.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/scene/Random.h"

namespace particle_shape {

namespace {

constexpr float kPi = 3.14159265358979f;

// A fraction of the radius for a point spread evenly over the part of a disc (dims 2) or ball
// (dims 3) between 1 - thickness and 1.
float RadialFraction(float thickness, int dims) {
  const float inner = 1.0f - std::clamp(thickness, 0.0f, 1.0f);
  const float innerPow = dims == 2 ? inner * inner : inner * inner * inner;
  const float u = innerPow + (1.0f - innerPow) * Random::value();
  return dims == 2 ? std::sqrt(u) : std::cbrt(u);
}

// A point on the cone's base disc; the direction tilts outward with the distance from the
// centre, up to `angle` at the rim.
Sample Cone(const ShapeModule& shape) {
  const float phi = Random::Range(0.0f, 2.0f * kPi);
  const float f = RadialFraction(shape.radiusThickness, 2);
  const Vector3 radial{std::cos(phi), std::sin(phi), 0};
  const float tilt = glm::radians(shape.angle) * f;
  return {radial * (f * shape.radius), radial * std::sin(tilt) + Vector3(0, 0, 1) * std::cos(tilt)};
}

Sample Sphere(const ShapeModule& shape, bool hemisphere) {
  Vector3 dir = RandomDirection();
  if (hemisphere) dir.z = std::abs(dir.z);
  return {dir * (RadialFraction(shape.radiusThickness, 3) * shape.radius), dir};
}

Sample Box() {
  return {
      Vector3(Random::Range(-0.5f, 0.5f), Random::Range(-0.5f, 0.5f), Random::Range(-0.5f, 0.5f)),
      Vector3(0, 0, 1)};
}

}  // namespace

Vector3 RandomDirection() {
  const float z = Random::Range(-1.0f, 1.0f);
  const float phi = Random::Range(0.0f, 2.0f * kPi);
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(phi), r * std::sin(phi), z};
}

void MeshSurface::Update(const std::shared_ptr<Mesh>& mesh) {
  if (mesh == mesh_ && (mesh == nullptr || mesh->version() == version_)) return;
  mesh_ = mesh;
  version_ = mesh != nullptr ? mesh->version() : 0;
  corners_.clear();
  runningArea_.clear();
  totalArea_ = 0;
  if (mesh == nullptr) return;
  const auto& v = mesh->vertices;
  for (const auto& indices : mesh->submeshes) {
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
      const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
      if (a >= v.size() || b >= v.size() || c >= v.size()) continue;
      totalArea_ += 0.5f * glm::length(glm::cross(v[b] - v[a], v[c] - v[a]));
      corners_.insert(corners_.end(), {a, b, c});
      runningArea_.push_back(totalArea_);
    }
  }
}

Sample MeshSurface::Pick() const {
  if (empty()) return {};
  const float u = Random::Range(0.0f, totalArea_);
  const size_t tri = std::min<size_t>(
      std::upper_bound(runningArea_.begin(), runningArea_.end(), u) - runningArea_.begin(),
      runningArea_.size() - 1);
  const auto& v = mesh_->vertices;
  const Vector3& a = v[corners_[tri * 3]];
  const Vector3& b = v[corners_[tri * 3 + 1]];
  const Vector3& c = v[corners_[tri * 3 + 2]];
  // Evenly over the triangle: the square root keeps points from bunching at corner a.
  const float r1 = std::sqrt(Random::value());
  const float r2 = Random::value();
  const Vector3 p = a * (1.0f - r1) + b * (r1 * (1.0f - r2)) + c * (r1 * r2);
  // Clockwise front faces: (b - a) x (c - a) points out of the surface.
  const Vector3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  return {p, len > 0 ? n / len : Vector3(0, 0, 1)};
}

Sample SampleShape(const ShapeModule& shape, const MeshSurface& surface) {
  if (!shape.enabled) return {};
  switch (shape.shapeType) {
    case ParticleSystemShapeType::Sphere:
      return Sphere(shape, false);
    case ParticleSystemShapeType::Hemisphere:
      return Sphere(shape, true);
    case ParticleSystemShapeType::Cone:
      return Cone(shape);
    case ParticleSystemShapeType::Box:
      return Box();
    case ParticleSystemShapeType::Mesh:
      return surface.Pick();
  }
  return {};
}

}  // namespace particle_shape
