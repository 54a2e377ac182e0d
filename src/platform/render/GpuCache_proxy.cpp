// Stand-ins for the shadow map and the mirror: a many-sided mesh (a bevelled coin is ~400
// triangles) drawn as the 26-sided hull around it, a few dozen triangles in one submesh, when
// that hull holds nearly the same volume. Concave or open meshes keep drawing themselves.

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/render/GpuCache_internal.h"
#include "platform/render/Mesh.h"

namespace {

// Below this a mesh is cheap enough as it is.
constexpr int kMinTriangles = 64;
// The mesh's volume over the hull's: lower means the hull would fill in hollows you would see.
constexpr float kMinFill = 0.7f;

struct Plane {
  Vector3 normal;
  float distance;
};

// Signed volume enclosed by the triangles (positive for outward faces).
float Volume(const std::vector<Vector3>& vertices, const std::vector<uint32_t>& triangles) {
  float sixTimes = 0;
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const Vector3& a = vertices[triangles[i]];
    sixTimes +=
        glm::dot(a, glm::cross(vertices[triangles[i + 1]] - a, vertices[triangles[i + 2]] - a));
  }
  return sixTimes / 6.0f;
}

// The mesh's tightest planes along the 26 directions of a cube's faces, edges and corners.
std::array<Plane, 26> SupportPlanes(const Mesh& mesh) {
  std::array<Plane, 26> planes{};
  size_t n = 0;
  for (int x = -1; x <= 1; ++x) {
    for (int y = -1; y <= 1; ++y) {
      for (int z = -1; z <= 1; ++z) {
        if (x == 0 && y == 0 && z == 0) continue;
        const Vector3 d = glm::normalize(Vector3(x, y, z));
        float reach = -INFINITY;
        for (const Vector3& v : mesh.vertices)
          reach = std::max(reach, glm::dot(d, v));
        planes[n++] = Plane{d, reach};
      }
    }
  }
  return planes;
}

// The hull's corners: points where three planes meet inside all the others.
std::vector<Vector3> Corners(const std::array<Plane, 26>& planes, float tolerance) {
  std::vector<Vector3> corners;
  for (size_t i = 0; i < planes.size(); ++i) {
    for (size_t j = i + 1; j < planes.size(); ++j) {
      for (size_t k = j + 1; k < planes.size(); ++k) {
        const Plane &a = planes[i], &b = planes[j], &c = planes[k];
        const float det = glm::dot(a.normal, glm::cross(b.normal, c.normal));
        if (std::abs(det) < 1e-4f) continue;
        const Vector3 p = (a.distance * glm::cross(b.normal, c.normal) +
                           b.distance * glm::cross(c.normal, a.normal) +
                           c.distance * glm::cross(a.normal, b.normal)) /
                          det;
        const bool inside = std::all_of(planes.begin(), planes.end(), [&](const Plane& q) {
          return glm::dot(q.normal, p) <= q.distance + tolerance;
        });
        const bool known = std::any_of(corners.begin(), corners.end(), [&](const Vector3& q) {
          return glm::length(q - p) <= tolerance;
        });
        if (inside && !known) corners.push_back(p);
      }
    }
  }
  return corners;
}

// The original vertex nearest to p: where a proxy vertex takes its uv and colour from.
size_t Nearest(const Mesh& mesh, const Vector3& p) {
  size_t best = 0;
  float bestDistance = INFINITY;
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const float d = glm::length(mesh.vertices[i] - p);
    if (d < bestDistance) best = i, bestDistance = d;
  }
  return best;
}

// One flat face of the hull: its corners in order around the normal, as a triangle fan.
void AddFace(const Plane& plane, std::vector<Vector3>& loop, Mesh& proxy) {
  Vector3 centre(0);
  for (const Vector3& p : loop)
    centre += p / static_cast<float>(loop.size());
  const Vector3 u = glm::normalize(glm::cross(
      plane.normal, std::abs(plane.normal.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0)));
  const Vector3 w = glm::cross(plane.normal, u);
  const auto angle = [&](const Vector3& p) {
    return std::atan2(glm::dot(p - centre, w), glm::dot(p - centre, u));
  };
  std::sort(loop.begin(), loop.end(),
            [&](const Vector3& a, const Vector3& b) { return angle(a) < angle(b); });
  Vector3 area(0);
  for (size_t i = 1; i + 1 < loop.size(); ++i)
    area += glm::cross(loop[i] - loop[0], loop[i + 1] - loop[0]);
  // A plane that only grazes an edge or a corner.
  if (glm::length(area) < 1e-6f) return;
  // The engine's front faces: cross(b - a, c - a) points out.
  const bool turn = glm::dot(area, plane.normal) < 0;
  const auto base = static_cast<uint32_t>(proxy.vertices.size());
  for (const Vector3& p : loop) {
    proxy.vertices.push_back(p);
    proxy.normals.push_back(plane.normal);
  }
  for (uint32_t i = 1; i + 1 < loop.size(); ++i) {
    proxy.submeshes[0].push_back(base);
    proxy.submeshes[0].push_back(base + (turn ? i + 1 : i));
    proxy.submeshes[0].push_back(base + (turn ? i : i + 1));
  }
}

}  // namespace

bool BuildHullProxy(const Mesh& mesh, Mesh& proxy) {
  proxy.Clear();
  if (mesh.triangleCount() < kMinTriangles) return false;
  if (!mesh.colors.empty() && mesh.colors.size() != mesh.vertices.size()) return false;
  for (const auto& triangles : mesh.submeshes) {
    for (uint32_t index : triangles) {
      if (index >= mesh.vertices.size()) return false;
    }
  }
  const std::array<Plane, 26> planes = SupportPlanes(mesh);
  float size = 0;
  for (const Plane& p : planes)
    size = std::max(size, std::abs(p.distance));
  const float tolerance = 1e-4f * size;
  const std::vector<Vector3> corners = Corners(planes, tolerance);
  std::vector<Vector3> loop;
  for (const Plane& plane : planes) {
    loop.clear();
    for (const Vector3& c : corners) {
      if (std::abs(glm::dot(plane.normal, c) - plane.distance) <= tolerance) loop.push_back(c);
    }
    if (loop.size() >= 3) AddFace(plane, loop, proxy);
  }
  const float hull = Volume(proxy.vertices, proxy.submeshes[0]);
  float own = 0;
  for (const auto& triangles : mesh.submeshes)
    own += Volume(mesh.vertices, triangles);
  const bool faithful = hull > 0 && own >= kMinFill * hull && own <= hull * 1.01f &&
                        proxy.triangleCount() * 2 <= mesh.triangleCount();
  if (!faithful) {
    proxy.Clear();
    return false;
  }
  for (const Vector3& p : proxy.vertices) {
    const size_t source = Nearest(mesh, p);
    proxy.uv.push_back(source < mesh.uv.size() ? mesh.uv[source] : Vector2(0));
    if (!mesh.colors.empty()) proxy.colors.push_back(mesh.colors[source]);
  }
  proxy.RecalculateBounds();
  proxy.MarkChanged();
  return true;
}
