// Extruded outlines: a 2D polygon given depth, with rounded front and back edges.

#include <algorithm>
#include <cmath>
#include <numeric>

#include <glm/geometric.hpp>

#include "platform/render/MeshBuilder_internal.h"

namespace {

float Cross(Vector2 a, Vector2 b) {
  return a.x * b.y - a.y * b.x;
}

bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

// One ring of the depth profile: how far the outline is pulled in, where it stands, and how
// its normal mixes the outline's outward direction with the cap's.
struct DepthRing {
  float inset, z, side, cap, v;
};

}  // namespace

float Polygon::SignedArea(const std::vector<Vector2>& polygon) {
  float twice = 0;
  for (size_t i = 0; i < polygon.size(); ++i)
    twice += Cross(polygon[i], polygon[(i + 1) % polygon.size()]);
  return twice * 0.5f;
}

std::vector<uint32_t> Polygon::Triangulate(const std::vector<Vector2>& polygon) {
  std::vector<uint32_t> out;
  const size_t n = polygon.size();
  if (n < 3) return out;
  std::vector<uint32_t> left(n);
  std::iota(left.begin(), left.end(), 0u);
  if (SignedArea(polygon) < 0) std::reverse(left.begin(), left.end());
  // Ear clipping: cut off a convex corner whose triangle holds no other corner, until three
  // are left. A polygon too degenerate to offer an ear gives up its first convex corner.
  while (left.size() > 3) {
    const size_t m = left.size();
    size_t ear = m;
    size_t fallback = m;
    for (size_t i = 0; i < m && ear == m; ++i) {
      const Vector2 a = polygon[left[(i + m - 1) % m]];
      const Vector2 b = polygon[left[i]];
      const Vector2 c = polygon[left[(i + 1) % m]];
      if (Cross(b - a, c - b) <= 0) continue;
      if (fallback == m) fallback = i;
      bool empty = true;
      for (size_t k = 0; k < m && empty; ++k) {
        const Vector2 p = polygon[left[k]];
        if (k == i || k == (i + m - 1) % m || k == (i + 1) % m || p == a || p == b || p == c)
          continue;
        empty = !InTriangle(p, a, b, c);
      }
      if (empty) ear = i;
    }
    if (ear == m) ear = fallback == m ? 0 : fallback;
    out.insert(out.end(), {left[(ear + m - 1) % m], left[ear], left[(ear + 1) % m]});
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(ear));
  }
  out.insert(out.end(), {left[0], left[1], left[2]});
  return out;
}

void MeshBuilder::Extrude(const ExtrudeShape& s) {
  std::vector<Vector2> outline;
  for (const Vector2& p : s.outline) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      Warn("outline", "holds a number that is not finite; the point is left out");
      continue;
    }
    if (outline.empty() || glm::distance(outline.back(), p) > 1e-6f) outline.push_back(p);
  }
  if (outline.size() > 1 && glm::distance(outline.back(), outline.front()) <= 1e-6f)
    outline.pop_back();
  if (outline.size() < 3 || std::abs(Polygon::SignedArea(outline)) < 1e-9f) {
    Warn("outline", "needs at least 3 points around an area; nothing is built");
    return;
  }
  if (Polygon::SignedArea(outline) < 0) std::reverse(outline.begin(), outline.end());
  const float depth = Positive("depth", s.depth, 0.2f);
  float bevel = NonNegative("bevel", s.bevel);
  if (bevel > depth * 0.5f) {
    Warn("bevel", "is more than half the depth; using " + mesh_detail::Number(depth * 0.5f));
    bevel = depth * 0.5f;
  }
  const int bevelSegments = Segments("bevelSegments", s.bevelSegments, 1);
  const float smoothing = std::cos(glm::radians(std::clamp(s.smoothingAngle, 0.0f, 180.0f)));
  const size_t n = outline.size();
  const float half = depth * 0.5f;

  // Outward normals of the edges (edge i runs from point i to i + 1; counter-clockwise, so
  // outwards is to the right) and the mitre of each corner, which moves both edges by one.
  std::vector<Vector2> edgeNormal(n), mitre(n);
  std::vector<float> perimeter(n + 1, 0.0f);
  for (size_t i = 0; i < n; ++i) {
    const Vector2 d = outline[(i + 1) % n] - outline[i];
    edgeNormal[i] = glm::normalize(Vector2(d.y, -d.x));
    perimeter[i + 1] = perimeter[i] + glm::length(d);
  }
  std::vector<bool> smooth(n);
  for (size_t i = 0; i < n; ++i) {
    const Vector2 a = edgeNormal[(i + n - 1) % n];
    const Vector2 b = edgeNormal[i];
    const float cosAngle = glm::dot(a, b);
    smooth[i] = cosAngle >= smoothing;
    // Very sharp corners would throw the mitre far out; limit it.
    mitre[i] = (a + b) / std::max(1.0f + cosAngle, 0.25f);
  }

  std::vector<DepthRing> rings;
  if (bevel > 0) {
    for (int i = 0; i <= bevelSegments; ++i) {
      const float a = glm::radians(90.0f) * static_cast<float>(i) / bevelSegments;
      rings.push_back({bevel * (1 - std::sin(a)), -half + bevel * (1 - std::cos(a)), std::sin(a),
                       -std::cos(a), 0});
    }
    for (int i = bevelSegments; i >= 0; --i) {
      const float a = glm::radians(90.0f) * static_cast<float>(i) / bevelSegments;
      rings.push_back({bevel * (1 - std::sin(a)), half - bevel * (1 - std::cos(a)), std::sin(a),
                       std::cos(a), 0});
    }
  } else {
    rings = {{0, -half, 1, 0, 0}, {0, half, 1, 0, 0}};
  }
  float along = 0;
  for (size_t r = 1; r < rings.size(); ++r) {
    along += glm::length(Vector2(rings[r].inset - rings[r - 1].inset, rings[r].z - rings[r - 1].z));
    rings[r].v = along;
  }
  for (DepthRing& ring : rings)
    ring.v /= along;

  // Sides: a column of vertices (one per ring) at each end of each edge; a smooth corner's
  // two edges share theirs, except at the texture seam.
  auto column = [&](size_t point, Vector2 normal2, float u) {
    const auto first = static_cast<uint32_t>(mesh_.vertices.size());
    for (const DepthRing& ring : rings) {
      const Vector2 p = outline[point] - mitre[point] * ring.inset;
      const Vector3 normal(normal2.x * ring.side, normal2.y * ring.side, ring.cap);
      AddVertex({p.x, p.y, ring.z}, normal, {u, ring.v});
    }
    return first;
  };
  const float total = perimeter[n];
  uint32_t previousEnd = 0;
  for (size_t i = 0; i < n; ++i) {
    const size_t next = (i + 1) % n;
    const Vector2 startNormal =
        smooth[i] ? glm::normalize(edgeNormal[(i + n - 1) % n] + edgeNormal[i]) : edgeNormal[i];
    const Vector2 endNormal =
        smooth[next] ? glm::normalize(edgeNormal[i] + edgeNormal[next]) : edgeNormal[i];
    const uint32_t start =
        i > 0 && smooth[i] ? previousEnd : column(i, startNormal, perimeter[i] / total);
    const uint32_t end = column(next, endNormal, perimeter[i + 1] / total);
    for (uint32_t r = 0; r + 1 < rings.size(); ++r) {
      AddTriangle(start + r, end + r, start + r + 1);
      AddTriangle(end + r, end + r + 1, start + r + 1);
    }
    previousEnd = end;
  }

  // Caps: the outline pulled in by the bevel, the texture square over the larger extent.
  Vector2 lo = outline[0], hi = outline[0];
  for (const Vector2& p : outline) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  const Vector2 centre = (lo + hi) * 0.5f;
  const float extent = std::max(hi.x - lo.x, hi.y - lo.y);
  const std::vector<uint32_t> triangles = Polygon::Triangulate(outline);
  for (const float side : {-1.0f, 1.0f}) {
    const auto first = static_cast<uint32_t>(mesh_.vertices.size());
    for (size_t i = 0; i < n; ++i) {
      const Vector2 p = outline[i] - mitre[i] * bevel;
      // Seen from its own side: the front's right is +X, the back's is -X.
      const float u = 0.5f + side * -(p.x - centre.x) / extent;
      AddVertex({p.x, p.y, side * half}, {0, 0, side}, {u, 0.5f - (p.y - centre.y) / extent});
    }
    for (size_t t = 0; t < triangles.size(); t += 3) {
      const uint32_t a = first + triangles[t];
      const uint32_t b = first + triangles[t + 1];
      const uint32_t c = first + triangles[t + 2];
      // Counter-clockwise in XY faces +Z, the back; the front turns the other way.
      if (side > 0) {
        AddTriangle(a, b, c);
      } else {
        AddTriangle(a, c, b);
      }
    }
  }
  PartDone();
}
