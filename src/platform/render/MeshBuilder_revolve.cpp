// The round shapes: everything made by revolving a profile about the Y axis.

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "platform/render/MeshBuilder_internal.h"

namespace mesh_detail {

namespace {

constexpr float kTwoPi = 6.28318530718f;
// Not an exact zero test, because the cosine of 90 degrees in float leaves a tiny radius where an
// arc meets the axis.
constexpr float kOnAxis = 1e-6f;

bool OnAxis(const RevolvePoint& p) {
  return std::abs(p.r) <= kOnAxis;
}

// One profile edge as the rings at its two ends see it.
struct Edge {
  Vector2 normal;  // (radial, y), outwards
  bool cap;        // a flat face with planar texture mapping
  float v0, v1;    // texture v at its start and end
  // The edge's own normal at a sharp corner, or a blend with the neighbour's at a smooth one.
  Vector2 startNormal, endNormal;
};

// Removes repeated points (a bevel as deep as the shape is tall, a rim of zero height).
void DropRepeats(std::vector<RevolvePoint>& profile, bool loop) {
  // Compares with the last point kept, so a run of near-equal points shrinks to its first. Edges
  // of zero length must not reach MakeEdges, where normalizing them would give NaN.
  std::vector<RevolvePoint> kept;
  for (const RevolvePoint& p : profile) {
    if (!kept.empty() && std::abs(kept.back().r - p.r) < 1e-6f &&
        std::abs(kept.back().y - p.y) < 1e-6f)
      continue;
    kept.push_back(p);
  }
  // In a loop the last point is also a neighbour of the first, so that pair needs the same test.
  if (loop && kept.size() > 1 && std::abs(kept.back().r - kept[0].r) < 1e-6f &&
      std::abs(kept.back().y - kept[0].y) < 1e-6f)
    kept.pop_back();
  profile = std::move(kept);
}

// Walks the profile edge by edge. MakeEdges settles normals and texture v first; then each edge
// gets a ring of vertices at either end and Strip fills the band between them. Faceted shapes have
// no rings: Strip has Facet make separate vertices for every triangle.
class Revolver {
 public:
  // The spec is held by reference and must outlive the Revolver.
  Revolver(MeshBuilder& b, const RevolveSpec& spec) : b_(b), s_(spec) {}

  void Run() {
    const auto& p = s_.profile;
    const int n = static_cast<int>(p.size());
    // An open profile has one edge fewer than points; a loop has one more edge, back to point 0.
    const int edges = s_.loop ? n : n - 1;
    if (edges < 1) return;
    MakeEdges(edges);
    int previousEnd = -1;
    for (int e = 0; e < edges; ++e) {
      const int j0 = e;
      const int j1 = (e + 1) % n;
      const Edge& edge = edges_[e];
      int start = previousEnd;
      // Exact comparison works because both neighbours blend the same two normals, and the sum
      // does not depend on their order. A cap needs vertices of its own even when the normals
      // agree, since its texture mapping is planar.
      const bool shareStart =
          e > 0 && edges_[e - 1].endNormal == edge.startNormal && edges_[e - 1].cap == edge.cap;
      if (s_.sides == RevolveSides::Facets) {
        Strip(j0, j1, e, 0, 0);
        continue;
      }
      if (!shareStart) start = Ring(j0, edge.startNormal, edge.cap, edge.v0);
      const int end = Ring(j1, edge.endNormal, edge.cap, edge.v1);
      Strip(j0, j1, e, start, end);
      previousEnd = end;
    }
  }

 private:
  // Works in two passes, since blending looks at the edges on both sides and so needs all the
  // plain normals first.
  void MakeEdges(int count) {
    const auto& p = s_.profile;
    const int n = static_cast<int>(p.size());
    // Flat sides stand at cos(pi / segments) of the corner radius: their normals come from
    // the profile as it lies in the side's plane.
    const float sideScale = s_.sides == RevolveSides::Flat
                                ? std::cos(kTwoPi * 0.5f / static_cast<float>(s_.segments))
                                : 1.0f;
    // Length along the profile up to each point, so texture v advances with distance and not with
    // point count.
    std::vector<float> arc(static_cast<size_t>(count) + 1, 0.0f);
    for (int e = 0; e < count; ++e) {
      const RevolvePoint& a = p[e];
      const RevolvePoint& c = p[(e + 1) % n];
      const Vector2 d(c.r - a.r, c.y - a.y);
      arc[e + 1] = arc[e] + glm::length(d);
      Edge edge{};
      // The direction turned a quarter clockwise, which is outwards when the solid lies to the
      // left: a wall going up (0, 1) gives (1, 0), and a bottom face going outwards (1, 0) gives
      // (0, -1).
      edge.normal = glm::normalize(Vector2(d.y, -d.x * sideScale));
      // The tolerance is relative to the edge's length, so the same slope counts as flat at any
      // size. A capUvRadius of 0 turns planar mapping off.
      edge.cap = s_.capUvRadius > 0 && std::abs(d.y) <= 1e-5f * glm::length(d);
      edges_.push_back(edge);
    }
    const float total = arc[count];
    const float sharp = std::cos(glm::radians(s_.smoothingAngle));
    for (int e = 0; e < count; ++e) {
      Edge& edge = edges_[e];
      // v runs from 1 at the first point to 0 at the last. A cone of radius 0.5 and height 1 has
      // edges of 0.5 and 1.118, so its rim gets 1 - 0.5 / 1.618 = 0.691.
      edge.v0 = 1.0f - arc[e] / total;
      edge.v1 = 1.0f - arc[e + 1] / total;
      edge.startNormal = edge.normal;
      edge.endNormal = edge.normal;
      const bool hasPrevious = e > 0 || s_.loop;
      const bool hasNext = e + 1 < count || s_.loop;
      if (hasPrevious) {
        const Edge& prev = edges_[(e + count - 1) % count];
        // Compares cosines: 50 degrees gives 0.643, so a cylinder's cap and wall (dot 0) stay
        // sharp, while bevel steps of 30 degrees (0.866) are blended.
        if (glm::dot(prev.normal, edge.normal) >= sharp)
          edge.startNormal = glm::normalize(prev.normal + edge.normal);
      }
      if (hasNext) {
        const Edge& next = edges_[(e + 1) % count];
        if (glm::dot(next.normal, edge.normal) >= sharp)
          edge.endNormal = glm::normalize(next.normal + edge.normal);
      }
      // A smooth pole (the top of a sphere) faces straight along the axis.
      if (!s_.loop && s_.sides == RevolveSides::Smooth) {
        // The slope decides whether a pole is round or pointed. For a cone of radius 0.5 and
        // height 1 the side's normal has y = 0.447, below 0.643, so its tip keeps the slanted
        // normals.
        if (e == 0 && OnAxis(p[0]) && std::abs(edge.normal.y) >= sharp)
          edge.startNormal = Vector2(0, edge.normal.y > 0 ? 1.0f : -1.0f);
        if (e == count - 1 && OnAxis(p[e + 1]) && std::abs(edge.normal.y) >= sharp)
          edge.endNormal = Vector2(0, edge.normal.y > 0 ? 1.0f : -1.0f);
      }
    }
  }

  // The twist is added in columns, so 0.5 turns a ring by half a segment. Column 0 without twist
  // points along +X, and angles grow towards +Z.
  float Angle(float column, float twist) const {
    return kTwoPi * (column + twist) / static_cast<float>(s_.segments);
  }

  // Modulation scales the radius only; heights, and points exactly on the axis, do not move.
  Vector3 Position(int j, float column) const {
    const RevolvePoint& p = s_.profile[j];
    const float a = Angle(column, p.twist);
    const float m = s_.modulation ? s_.modulation(a).x : 1.0f;
    return {p.r * m * std::cos(a), p.y, p.r * m * std::sin(a)};
  }

  // Round sides take u from the column. Caps project x and z: with capUvRadius 0.5 the point x =
  // 0.5, z = 0 gets (1, 0.5), and x = 0, z = 0.5 seen from above gets (0.5, 0), the top row.
  Vector2 Uv(const Vector3& position, float column, float v, bool cap, float normalY) const {
    if (!cap) return {column / static_cast<float>(s_.segments), v};
    const float scale = 0.5f / s_.capUvRadius;
    // Seen from above the face's top is +Z; seen from below it is -Z.
    const float z = normalY >= 0 ? -position.z : position.z;
    return {0.5f + position.x * scale, 0.5f + z * scale};
  }

  // The column for the normal is separate from the position's, so both corners of a flat side can
  // use the direction of its middle.
  Vector3 Normal(int j, Vector2 n, float normalColumn) const {
    const RevolvePoint& p = s_.profile[j];
    const float a = Angle(normalColumn, p.twist);
    const Vector3 round(n.x * std::cos(a), n.y, n.x * std::sin(a));
    if (!s_.modulation || OnAxis(p)) return round;
    // The modulated surface's normal from its two tangents, along the profile and around.
    const Vector2 mod = s_.modulation(a);
    // Turns the normal back into the direction of the profile, undoing the quarter turn made in
    // MakeEdges.
    const Vector2 along2(-n.y, n.x);
    const Vector3 along(mod.x * along2.x * std::cos(a), along2.y, mod.x * along2.x * std::sin(a));
    // The derivative of Position by angle; mod.y brings in how fast the radius itself changes.
    const Vector3 around(p.r * (mod.y * std::cos(a) - mod.x * std::sin(a)), 0,
                         p.r * (mod.y * std::sin(a) + mod.x * std::cos(a)));
    Vector3 exact = glm::cross(along, around);
    const float len = glm::length(exact);
    if (len <= 1e-9f) return round;
    exact /= len;
    // The unmodulated normal serves as the reference for which side is outwards.
    return glm::dot(exact, round) < 0 ? -exact : exact;
  }

  // The vertices of profile point j with one normal: a column per segment edge (smooth),
  // or two per segment (flat sides). Points on the axis take the middle of each segment.
  int Ring(int j, Vector2 n, bool cap, float v) {
    // Vertices are only appended, so a ring is one unbroken block and Strip can reach any of them
    // by offset from this index.
    const int first = b_.mesh().vertexCount();
    const bool pole = OnAxis(s_.profile[j]);
    const int segments = s_.segments;
    if (s_.sides == RevolveSides::Flat) {
      for (int k = 0; k < segments; ++k) {
        for (int side = 0; side < 2; ++side) {
          // Both vertices of a pole segment coincide here, at the middle angle.
          const float column = pole ? static_cast<float>(k) + 0.5f : static_cast<float>(k + side);
          const Vector3 pos = Position(j, column);
          // Taken at the middle of the segment, so the two corners share one normal and the side
          // shades flat across.
          const Vector3 normal = Normal(j, n, static_cast<float>(k) + 0.5f);
          b_.AddVertex(pos, normal, Uv(pos, column, v, cap, n.y));
        }
      }
      return first;
    }
    // A pole has one vertex per segment; a ring repeats its first column at the seam.
    const int columns = pole ? segments : segments + 1;
    for (int k = 0; k < columns; ++k) {
      // With the column at the middle, each triangle at a pole gets a normal and a u of its own
      // segment, where a single shared vertex could hold only one.
      const float column = pole ? static_cast<float>(k) + 0.5f : static_cast<float>(k);
      const Vector3 pos = Position(j, column);
      b_.AddVertex(pos, Normal(j, n, column), Uv(pos, column, v, cap, n.y));
    }
    return first;
  }

  // The triangles between the rings of points j0 and j1 (edge e), built from corners
  // (ring 0 or 1, column) clockwise from outside.
  void Strip(int j0, int j1, int e, int ring0, int ring1) {
    const RevolvePoint& a = s_.profile[j0];
    const RevolvePoint& c = s_.profile[j1];
    const bool pole0 = OnAxis(a);
    const bool pole1 = OnAxis(c);
    // An edge lying along the axis encloses no surface.
    if (pole0 && pole1) return;
    const int part = a.part;
    struct Corner {
      int ring, column;
    };
    for (int k = 0; k < s_.segments; ++k) {
      Corner tris[2][3];
      int count = 1;
      // A ring shrunk to a pole leaves one triangle per segment; the second would have no area.
      if (pole0) {
        tris[0][0] = {0, k}, tris[0][1] = {1, k}, tris[0][2] = {1, k + 1};
      } else if (pole1) {
        tris[0][0] = {0, k}, tris[0][1] = {1, k}, tris[0][2] = {0, k + 1};
      } else if (c.twist >= a.twist) {
        // Split along the diagonal that stays short when the upper ring is turned ahead.
        tris[0][0] = {0, k}, tris[0][1] = {1, k}, tris[0][2] = {0, k + 1};
        tris[1][0] = {0, k + 1}, tris[1][1] = {1, k}, tris[1][2] = {1, k + 1};
        count = 2;
      } else {
        // Here the first ring is ahead. With twists 0.5 and 0, its column k stands at k + 0.5,
        // half a step from k + 1 on the other ring; the opposite diagonal would span one and a
        // half.
        tris[0][0] = {0, k}, tris[0][1] = {1, k}, tris[0][2] = {1, k + 1};
        tris[1][0] = {0, k}, tris[1][1] = {1, k + 1}, tris[1][2] = {0, k + 1};
        count = 2;
      }
      for (int t = 0; t < count; ++t) {
        uint32_t idx[3];
        if (s_.sides == RevolveSides::Facets) {
          Facet(tris[t], j0, j1, e, idx);
        } else {
          // Turns corners into indices following Ring's layout. Flat sides hold two vertices per
          // segment, so columns 2 and 3 of segment 2 are offsets 4 and 5. Smooth rings hold one
          // per column, and smooth poles one per segment.
          for (int i = 0; i < 3; ++i) {
            const Corner& q = tris[t][i];
            const bool pole = q.ring == 0 ? pole0 : pole1;
            const int base = q.ring == 0 ? ring0 : ring1;
            int offset = q.column;
            if (s_.sides == RevolveSides::Flat)
              offset = 2 * k + (pole ? 0 : q.column - k);
            else if (pole)
              offset = k;
            idx[i] = static_cast<uint32_t>(base + offset);
          }
        }
        b_.AddTriangle(idx[0], idx[1], idx[2], part);
      }
    }
  }

  // Three vertices of their own sharing the triangle's flat normal.
  template <typename CornerT>
  void Facet(const CornerT (&corners)[3], int j0, int j1, int e, uint32_t (&idx)[3]) {
    // Positions stay in the shape's own space, because AddVertex applies the placement to them and
    // to the normal.
    Vector3 pos[3];
    for (int i = 0; i < 3; ++i) {
      const int j = corners[i].ring == 0 ? j0 : j1;
      pos[i] = Position(j, static_cast<float>(corners[i].column));
    }
    // The corner order sets the direction, so a triangle's winding and its normal agree.
    Vector3 normal = glm::cross(pos[1] - pos[0], pos[2] - pos[0]);
    const float len = glm::length(normal);
    // A triangle without area has no direction and takes straight up.
    normal = len > 0 ? normal / len : Vector3(0, 1, 0);
    const Edge& edge = edges_[e];
    for (int i = 0; i < 3; ++i) {
      const float v = corners[i].ring == 0 ? edge.v0 : edge.v1;
      idx[i] = b_.AddVertex(
          pos[i], normal,
          Uv(pos[i], static_cast<float>(corners[i].column), v, edge.cap, edge.normal.y));
    }
  }

  MeshBuilder& b_;
  const RevolveSpec& s_;
  std::vector<Edge> edges_;
};

}  // namespace

// Takes the spec by value so that repeats can be dropped from its own copy, which then lives until
// Run returns. It does not call PartDone; the calling shape must.
void Revolve(MeshBuilder& b, RevolveSpec spec) {
  DropRepeats(spec.profile, spec.loop);
  Revolver(b, spec).Run();
}

// Adds steps + 1 points, so steps must be at least 1 to avoid dividing by zero. Centre (0.4,
// -0.4), radius 0.1, from -90 to 0 in 2 steps gives (0.4, -0.5), (0.471, -0.471), (0.5, -0.4).
void AppendArc(std::vector<RevolvePoint>& profile, Vector2 center, float radius, float fromDegrees,
               float toDegrees, int steps, int part) {
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    const float a = glm::radians(Math::Lerp(fromDegrees, toDegrees, t));
    profile.push_back({center.x + radius * std::cos(a), center.y + radius * std::sin(a), 0, part});
  }
}

}  // namespace mesh_detail

using mesh_detail::AppendArc;
using mesh_detail::Revolve;
using mesh_detail::RevolvePoint;
using mesh_detail::RevolveSides;
using mesh_detail::RevolveSpec;

namespace {

// `value` limited to `limit`, with a warning when it was more.
float AtMost(MeshBuilder& b, std::string_view parameter, float value, float limit,
             std::string_view why) {
  // Only the upper bound is checked here; callers pass the value through Positive or NonNegative
  // first.
  if (value <= limit) return value;
  b.Warn(parameter, std::string(why) + "; using " + mesh_detail::Number(limit));
  return limit;
}

// The coin's profile: faces on both sides framed by a raised rim, rounded outer edges. Face
// edges are part 0, rim and edge part 1.
std::vector<RevolvePoint> CoinProfile(MeshBuilder& b, const CoinShape& s) {
  const float radius = b.Positive("radius", s.radius, 0.5f);
  const float thickness = b.Positive("thickness", s.thickness, radius * 0.25f);
  const float half = thickness * 0.5f;
  const float rimWidth = AtMost(b, "rimWidth", b.NonNegative("rimWidth", s.rimWidth), radius * 0.5f,
                                "is more than half the radius");
  // At most 0.8 of the half thickness, so the sunken faces keep at least a fifth of it on either
  // side of the middle and cannot meet.
  float rimHeight = AtMost(b, "rimHeight", b.NonNegative("rimHeight", s.rimHeight), half * 0.8f,
                           "leaves the coin too thin");
  if (rimWidth == 0) rimHeight = 0;
  const float bevelLimit = std::min(half, rimWidth > 0 ? rimWidth : radius);
  const float bevel =
      AtMost(b, "bevel", b.NonNegative("bevel", s.bevel), bevelLimit, "is deeper than the edge");
  const int bevelSegments = b.Segments("bevelSegments", s.bevelSegments, 1);
  const int rim = s.separateRim ? 1 : 0;
  // The rim's inner wall leans outwards so its edge catches the light.
  const float inner = radius - rimWidth;
  // The second limit keeps the foot of the wall at no less than half the inner radius, well off
  // the axis.
  const float lean = std::min(rimHeight * 0.6f, inner * 0.5f);
  const float face = half - rimHeight;

  // Runs from the bottom centre outwards, up the edge and back to the top centre. With the default
  // sizes the lower half is (0, -0.04), (0.428, -0.04), (0.44, -0.06), then the arc from (0.48,
  // -0.06) to (0.5, -0.04).
  std::vector<RevolvePoint> p;
  p.push_back({0, -face, 0, 0});
  p.push_back({inner - lean, -face, 0, rim});
  p.push_back({inner, -half, 0, rim});
  if (bevel > 0) {
    AppendArc(p, {radius - bevel, -half + bevel}, bevel, -90, 0, bevelSegments, rim);
    AppendArc(p, {radius - bevel, half - bevel}, bevel, 0, 90, bevelSegments, rim);
  } else {
    p.push_back({radius, -half, 0, rim});
    p.push_back({radius, half, 0, rim});
  }
  p.push_back({inner, half, 0, rim});
  p.push_back({inner - lean, face, 0, 0});
  p.push_back({0, face, 0, 0});
  return p;
}

// Radii are not negative in these profiles, so 0 means that no point leaves the axis, or that
// there are no points.
float MaxRadius(const std::vector<RevolvePoint>& profile) {
  float r = 0;
  for (const RevolvePoint& p : profile)
    r = std::max(r, p.r);
  return r;
}

}  // namespace

void MeshBuilder::Cylinder(const CylinderShape& s) {
  const float radius = Positive("radius", s.radius, 0.5f);
  const float height = Positive("height", s.height, 1.0f);
  const float half = height * 0.5f;
  // At half the height the two arcs meet in one point, and Revolve drops the repeat. At the full
  // radius the flat caps vanish and the arcs start and end at the axis.
  const float bevel = AtMost(*this, "bevel", NonNegative("bevel", s.bevel), std::min(radius, half),
                             "is more than the shape allows");
  RevolveSpec spec;
  spec.segments = Segments("segments", s.segments, 3);
  spec.capUvRadius = radius;
  spec.profile.push_back({0, -half});
  if (bevel > 0) {
    const int steps = Segments("bevelSegments", s.bevelSegments, 1);
    AppendArc(spec.profile, {radius - bevel, -half + bevel}, bevel, -90, 0, steps);
    AppendArc(spec.profile, {radius - bevel, half - bevel}, bevel, 0, 90, steps);
  } else {
    spec.profile.push_back({radius, -half});
    spec.profile.push_back({radius, half});
  }
  spec.profile.push_back({0, half});
  Revolve(*this, std::move(spec));
  PartDone();
}

void MeshBuilder::Cone(const ConeShape& s) {
  float bottom = NonNegative("bottomRadius", s.bottomRadius);
  const float top = NonNegative("topRadius", s.topRadius);
  if (bottom == 0 && top == 0) {
    Warn("bottomRadius", "and topRadius cannot both be 0; using 0.5");
    bottom = 0.5f;
  }
  const float half = Positive("height", s.height, 1.0f) * 0.5f;
  RevolveSpec spec;
  spec.segments = Segments("segments", s.segments, 3);
  spec.capUvRadius = std::max(bottom, top);
  // A radius of 0 repeats the neighbouring axis point. Revolve drops the repeat, and that end
  // becomes a tip without a cap.
  spec.profile = {{0, -half}, {bottom, -half}, {top, half}, {0, half}};
  Revolve(*this, std::move(spec));
  PartDone();
}

void MeshBuilder::Sphere(const SphereShape& s) {
  const float radius = Positive("radius", s.radius, 0.5f);
  RevolveSpec spec;
  spec.segments = Segments("segments", s.segments, 3);
  // The cosine of 180 degrees is -1, so every corner of the profile is blended however few rings
  // there are.
  spec.smoothingAngle = 180;
  // With a single step both profile points would be poles and there would be no surface between
  // them.
  const int rings = Segments("rings", s.rings, 2);
  AppendArc(spec.profile, {0, 0}, radius, -90, 90, rings);
  // Rounding leaves a radius that grows with the sphere: about 4e-6 at radius 100, beyond kOnAxis,
  // so the ends are set to 0 exactly.
  spec.profile.front().r = 0;
  spec.profile.back().r = 0;
  Revolve(*this, std::move(spec));
  PartDone();
}

void MeshBuilder::Capsule(const CapsuleShape& s) {
  const float radius = Positive("radius", s.radius, 0.5f);
  float height = Positive("height", s.height, radius * 4);
  if (height < radius * 2) {
    Warn("height", "is less than twice the radius; using " + mesh_detail::Number(radius * 2));
    height = radius * 2;
  }
  const float straight = height * 0.5f - radius;
  RevolveSpec spec;
  spec.segments = Segments("segments", s.segments, 3);
  spec.smoothingAngle = 180;
  const int rings = Segments("rings", s.rings, 1);
  // The straight wall is simply the edge between the two arcs. When the height is twice the radius
  // they meet at the equator and the repeated point is dropped.
  AppendArc(spec.profile, {0, -straight}, radius, -90, 0, rings);
  AppendArc(spec.profile, {0, straight}, radius, 0, 90, rings);
  spec.profile.front().r = 0;
  spec.profile.back().r = 0;
  Revolve(*this, std::move(spec));
  PartDone();
}

void MeshBuilder::Torus(const TorusShape& s) {
  const float radius = Positive("radius", s.radius, 0.5f);
  // Staying below the ring's radius keeps every profile point at a positive radius, so the tube
  // never crosses the axis.
  const float tube =
      AtMost(*this, "tubeRadius", Positive("tubeRadius", s.tubeRadius, radius * 0.3f),
             radius * 0.99f, "reaches the axis");
  RevolveSpec spec;
  spec.segments = Segments("segments", s.segments, 3);
  spec.smoothingAngle = 180;
  spec.loop = true;
  const int steps = Segments("tubeSegments", s.tubeSegments, 3);
  // A full turn that starts at the bottom and goes outwards first, which keeps the solid on the
  // left. With 12 steps it yields 13 points, the last on top of the first.
  AppendArc(spec.profile, {radius, 0}, tube, -90, 270, steps);
  spec.profile.pop_back();  // the loop closes itself
  Revolve(*this, std::move(spec));
  PartDone();
}

void MeshBuilder::Lathe(const LatheShape& s) {
  RevolveSpec spec;
  spec.segments = Segments("segments", s.segments, 3);
  spec.smoothingAngle = std::clamp(s.smoothingAngle, 0.0f, 180.0f);
  if (spec.smoothingAngle != s.smoothingAngle)
    Warn("smoothingAngle", "must be 0 to 180 degrees; clamped");
  for (const Vector2& point : s.points) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
      Warn("points", "holds a number that is not finite; the point is left out");
      continue;
    }
    if (point.x < 0) Warn("points", "holds a negative radius; using 0");
    spec.profile.push_back({std::max(point.x, 0.0f), point.y});
  }
  // Counts points before repeats are dropped. Two equal points pass here, but leave no edge for
  // the Revolver, which then adds nothing.
  if (spec.profile.size() < 2) {
    Warn("points", "needs at least 2 points; nothing is built");
    return;
  }
  // The widest point maps to the border of the texture square, so flat faces keep their uv within
  // 0..1.
  spec.capUvRadius = MaxRadius(spec.profile);
  if (spec.capUvRadius <= 0) {
    Warn("points", "lie on the axis; nothing is built");
    return;
  }
  Revolve(*this, std::move(spec));
  PartDone();
}

void MeshBuilder::Gem(const GemShape& s) {
  const float radius = Positive("radius", s.radius, 0.5f);
  const float table = std::clamp(s.tableRatio, 0.1f, 0.95f);
  if (table != s.tableRatio) Warn("tableRatio", "must be 0.1 to 0.95; clamped");
  const float crown = Positive("crownHeight", s.crownHeight, radius * 0.4f);
  // Halved because the band reaches equally far above and below y = 0. At 0 its two rings coincide
  // and one is dropped.
  const float girdle = NonNegative("girdleHeight", s.girdleHeight) * 0.5f;
  const float pavilion = Positive("pavilionDepth", s.pavilionDepth, radius * 0.9f);
  RevolveSpec spec;
  spec.segments = Segments("facets", s.facets, 3);
  spec.sides = RevolveSides::Facets;
  spec.capUvRadius = radius;
  // The middle rings turn half a facet and stand a little proud of the straight slope, so
  // crown and pavilion break into kite and star facets that catch the light.
  const float crownMid = Math::Lerp(table * radius, radius, 0.5f) * 1.04f;
  // The third number is the twist. With the default sizes the points are (0, -0.47), (0.275,
  // -0.245), (0.5, -0.02), (0.5, 0.02), (0.403, 0.12), (0.275, 0.22), (0, 0.22), and for 8 facets
  // the twisted rings turn by 22.5 degrees.
  spec.profile = {{0, -girdle - pavilion},
                  {radius * 0.55f, -girdle - pavilion * 0.5f, 0.5f},
                  {radius, -girdle},
                  {radius, girdle},
                  {crownMid, girdle + crown * 0.5f, 0.5f},
                  {radius * table, girdle + crown},
                  {0, girdle + crown}};
  Revolve(*this, std::move(spec));
  PartDone();
}

void MeshBuilder::Coin(const CoinShape& s) {
  RevolveSpec spec;
  spec.segments = Segments("segments", s.segments, 3);
  spec.profile = CoinProfile(*this, s);
  // Read back from the profile, since CoinProfile may have replaced a bad radius.
  spec.capUvRadius = MaxRadius(spec.profile);
  Revolve(*this, std::move(spec));
  PartDone();
}

void MeshBuilder::HexToken(const CoinShape& s) {
  RevolveSpec spec;
  // The radius reaches the six corners; the middles of the sides lie at cos(30 degrees) of it,
  // 0.433 for a radius of 0.5.
  spec.segments = 6;
  spec.sides = RevolveSides::Flat;
  spec.profile = CoinProfile(*this, s);
  spec.capUvRadius = MaxRadius(spec.profile);
  Revolve(*this, std::move(spec));
  PartDone();
}

void MeshBuilder::ScallopedChip(const ChipShape& s) {
  const int scallops = Segments("scallops", s.scallops, 3);
  const float depth = std::clamp(s.scallopDepth, 0.0f, 0.3f);
  if (depth != s.scallopDepth) Warn("scallopDepth", "must be 0 to 0.3; clamped");
  RevolveSpec spec;
  // An even number of segments per scallop, so each notch falls on a vertex.
  const int wanted = Segments("segments", s.body.segments, 3);
  // Rounds up to whole segments per scallop, then to an even number, at least 4. For 12 scallops,
  // 48 wanted segments give 4 each and 50 give 5, raised to 6.
  const int perScallop = std::max(4, ((wanted + scallops - 1) / scallops + 1) / 2 * 2);
  spec.segments = Segments("segments", perScallop * scallops, 3);
  spec.profile = CoinProfile(*this, s.body);
  spec.capUvRadius = MaxRadius(spec.profile);
  // Outward arcs between inward notches: 1 at each arc's crest, 1 - depth at the notches.
  const float half = static_cast<float>(scallops) * 0.5f;
  // With 12 scallops half is 6, so the crest is at angle 0 and the first notch at 15 degrees,
  // where the cosine reaches 0. The second value is the slope that Normal needs; it changes sign
  // at a notch, and a cosine of exactly 0 takes the middle, 0.
  spec.modulation = [depth, half](float angle) {
    const float c = std::cos(half * angle);
    const float sign = c > 0 ? 1.0f : (c < 0 ? -1.0f : 0.0f);
    return Vector2(1 - depth + depth * std::abs(c), -depth * sign * std::sin(half * angle) * half);
  };
  Revolve(*this, std::move(spec));
  PartDone();
}
