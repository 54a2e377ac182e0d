/*
 * Derives counts, bounds and normals from a mesh's vertex and index lists. Rebuilding normals or
 * clearing moves the version on, which triggers a new upload; recalculating bounds does not.
 */
#include "platform/render/Mesh.h"

#include <glm/geometric.hpp>

int Mesh::triangleCount() const {
  size_t indices = 0;
  for (const auto& s : submeshes)
    indices += s.size();
  return static_cast<int>(indices / 3);
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds = {};
    return;
  }
  bounds = Bounds{vertices[0], Vector3(0)};
  for (const Vector3& v : vertices)
    bounds.Encapsulate(v);
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3(0));
  for (const auto& s : submeshes) {
    // Leftover indices that do not fill a triple are ignored: seven indices give two triangles.
    for (size_t i = 0; i + 2 < s.size(); i += 3) {
      const Vector3& a = vertices[s[i]];
      const Vector3& b = vertices[s[i + 1]];
      const Vector3& c = vertices[s[i + 2]];
      // Left-handed, clockwise front faces: (b - a) x (c - a) points out; its length weighs
      // by area.
      const Vector3 n = glm::cross(b - a, c - a);
      normals[s[i]] += n;
      normals[s[i + 1]] += n;
      normals[s[i + 2]] += n;
    }
  }
  for (Vector3& n : normals) {
    const float len = glm::length(n);
    // Vertices without a triangle, or with only degenerate ones, point up instead of dividing by
    // zero.
    n = len > 0 ? n / len : Vector3(0, 1, 0);
  }
  MarkChanged();
}

void Mesh::Clear() {
  vertices.clear();
  normals.clear();
  uv.clear();
  colors.clear();
  // The submesh lists themselves stay, so their count is unchanged.
  for (auto& s : submeshes)
    s.clear();
  bounds = {};
  MarkChanged();
}
