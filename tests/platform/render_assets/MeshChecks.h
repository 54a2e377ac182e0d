#pragma once
// Geometry checks shared by the builder and loader tests.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "platform/render/Mesh.h"

namespace mesh_checks {

// Vertices welded by position: split vertices along sharp edges and seams count as one.
inline std::vector<int> Weld(const Mesh& m) {
  std::map<std::tuple<long, long, long>, int> ids;
  std::vector<int> out;
  for (const Vector3& v : m.vertices) {
    const auto key =
        std::make_tuple(std::lround(v.x * 1e4), std::lround(v.y * 1e4), std::lround(v.z * 1e4));
    out.push_back(ids.emplace(key, static_cast<int>(ids.size())).first->second);
  }
  return out;
}

// Every edge is used once in each direction by triangles of any submesh: closed, and every
// triangle wound the same way as its neighbours. Returns the first fault found.
inline std::string WatertightFault(const Mesh& m) {
  const std::vector<int> id = Weld(m);
  std::map<std::pair<int, int>, int> directed;
  for (const auto& s : m.submeshes) {
    for (size_t i = 0; i + 2 < s.size(); i += 3) {
      const int c[3] = {id[s[i]], id[s[i + 1]], id[s[i + 2]]};
      if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) return "degenerate triangle";
      for (int k = 0; k < 3; ++k)
        ++directed[{c[k], c[(k + 1) % 3]}];
    }
  }
  for (const auto& [edge, count] : directed) {
    if (count != 1) return "edge used " + std::to_string(count) + " times the same way";
    if (!directed.contains({edge.second, edge.first})) return "open edge";
  }
  return "";
}

// Volume enclosed by the triangles; positive when they face outwards.
inline double SignedVolume(const Mesh& m) {
  double v = 0;
  for (const auto& s : m.submeshes) {
    for (size_t i = 0; i + 2 < s.size(); i += 3) {
      const glm::dvec3 a(m.vertices[s[i]]), b(m.vertices[s[i + 1]]), c(m.vertices[s[i + 2]]);
      v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
  }
  return v;
}

inline Vector3 FaceNormal(const Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
  return glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
}

// Each corner's stored normal agrees with its triangle's winding (as RecalculateNormals
// reads it). Returns the number of corners that disagree.
inline int NormalsAgainstWinding(const Mesh& m) {
  int bad = 0;
  for (const auto& s : m.submeshes) {
    for (size_t i = 0; i + 2 < s.size(); i += 3) {
      const Vector3 n = FaceNormal(m, s[i], s[i + 1], s[i + 2]);
      for (int k = 0; k < 3; ++k)
        bad += glm::dot(n, m.normals[s[i + k]]) <= 0 ? 1 : 0;
    }
  }
  return bad;
}

}  // namespace mesh_checks
