#pragma once
// Builds meshes in code: the toy-like shapes the game's props, coins and gems are made of.
// A builder appends to a Mesh, so a prop of several parts is one mesh with one submesh per
// material: set a placement (position, rotation, scale, submesh), add a part, repeat.
//
//   Mesh lamp;
//   MeshBuilder b(lamp);
//   b.Cylinder({.radius = 0.6f, .height = 0.2f, .bevel = 0.05f});
//   b.SetPlacement({.position = {0, 1, 0}, .submesh = 1});
//   b.Cone({.bottomRadius = 0.8f, .topRadius = 0.4f, .height = 0.7f});
//
// Conventions: left-handed, Y up, +Z forward. Front faces wind clockwise seen from the front
// (cross(b - a, c - a) points out, as Mesh::RecalculateNormals assumes). Sharp edges have their
// own vertices and normals; smooth surfaces share them. Closed shapes are watertight. UVs lie
// in 0..1 over each surface, v = 0 at the top row of the image: flat faces of coins, tokens,
// chips and caps map the texture square onto the whole face, so an emblem reads upright
// seen from above (its top towards +Z) and from below; round sides wrap u once around.
//
// Bad parameters (a size that is not positive, too few segments) are clamped to a safe value
// with a warning through the builder's warning sink, naming the parameter. Without a sink the
// warning goes to the log.

#include <functional>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"
#include "platform/render/Mesh.h"

// Where the next parts go: a transform applied to them and the submesh their triangles join
// (created when missing). A negative scale mirrors the part and keeps it facing outwards.
struct MeshPlacement {
  Vector3 position{0, 0, 0};
  Quaternion rotation{1, 0, 0, 0};
  Vector3 scale{1, 1, 1};
  int submesh = 0;
};

// Shapes centred on the origin unless said otherwise; "segments" go around the Y axis.

struct BoxShape {
  Vector3 size{1, 1, 1};
};

// A box whose edges and corners are rounded with `radius` (at most half the smallest side),
// `segments` steps across each rounded edge (rounded up to even: each face takes half).
struct RoundedBoxShape {
  Vector3 size{1, 1, 1};
  float radius = 0.1f;
  int segments = 4;
};

// Upright cylinder; with a bevel its top and bottom edges are rounded over `bevelSegments`.
struct CylinderShape {
  float radius = 0.5f;
  float height = 1.0f;
  int segments = 24;
  float bevel = 0.0f;
  int bevelSegments = 3;
};

// Upright cone or frustum from `bottomRadius` at -height/2 to `topRadius` at +height/2. A
// radius of 0 ends in a point (not both).
struct ConeShape {
  float bottomRadius = 0.5f;
  float topRadius = 0.0f;
  float height = 1.0f;
  int segments = 24;
};

// UV sphere: `segments` around, `rings` from pole to pole.
struct SphereShape {
  float radius = 0.5f;
  int segments = 24;
  int rings = 12;
};

// Upright capsule of total `height` (at least 2 × radius); `rings` per hemisphere.
struct CapsuleShape {
  float radius = 0.5f;
  float height = 2.0f;
  int segments = 24;
  int rings = 6;
};

// Ring lying flat around the Y axis: `radius` to the tube's centre, `tubeRadius` of the tube.
struct TorusShape {
  float radius = 0.5f;
  float tubeRadius = 0.15f;
  int segments = 32;
  int tubeSegments = 12;
};

// A 2D profile revolved about the Y axis. Points are (radius, height), traced from the bottom
// upwards along the outside (the solid lies to the left when walking along, radius to the
// right). A profile that starts and ends on the axis (radius 0) gives a closed solid; corners
// sharper than `smoothingAngle` degrees are split, gentler ones shaded smooth.
struct LatheShape {
  std::vector<Vector2> points;
  int segments = 24;
  float smoothingAngle = 50.0f;
};

// A 2D outline in the XY plane (x right, y up; either winding; concave is fine, holes are not)
// extruded along Z by `depth`, centred on z = 0: the front face looks towards -Z. With a bevel
// the front and back edges are rounded over `bevelSegments` (keep it below half the outline's
// narrowest part). Outline corners sharper than `smoothingAngle` degrees are split.
struct ExtrudeShape {
  std::vector<Vector2> outline;
  float depth = 0.2f;
  float bevel = 0.0f;
  int bevelSegments = 2;
  float smoothingAngle = 30.0f;
};

// A brilliant-like faceted gem, girdle on y = 0: a flat table on top, the crown sloping down
// to the girdle, a short girdle band and the pavilion down to a point. Every facet is flat.
struct GemShape {
  float radius = 0.5f;
  int facets = 8;            // around the girdle
  float tableRatio = 0.55f;  // table radius / radius
  float crownHeight = 0.2f;
  float girdleHeight = 0.04f;
  float pavilionDepth = 0.45f;
};

// A thick disc lying flat: a face on each side framed by a raised rim, the outer edges
// rounded by `bevel`. Both faces carry the texture's square (emblem) mapped over the whole
// disc, so the face shows its inner (radius - rimWidth) / radius part. With `separateRim`
// the rim and the edge go to the next submesh (placement.submesh + 1) for a brighter material.
struct CoinShape {
  float radius = 0.5f;
  float thickness = 0.12f;
  float rimWidth = 0.06f;
  float rimHeight = 0.02f;
  float bevel = 0.02f;
  int bevelSegments = 2;
  int segments = 48;
  bool separateRim = false;
};

// A coin-like disc whose edge is a ring of `scallops` outward arcs, `scallopDepth` the notch
// depth as a fraction of the radius.
struct ChipShape {
  CoinShape body;
  int scallops = 12;
  float scallopDepth = 0.08f;
};

class MeshBuilder {
 public:
  // A complaint about a parameter ("segments", "radius") and what was done about it.
  using WarningSink = std::function<void(std::string_view parameter, std::string_view message)>;

  explicit MeshBuilder(Mesh& mesh, WarningSink warn = {});

  void SetPlacement(const MeshPlacement& placement);
  const MeshPlacement& placement() const { return placement_; }

  void Box(const BoxShape& s);
  void RoundedBox(const RoundedBoxShape& s);
  void Cylinder(const CylinderShape& s);
  void Cone(const ConeShape& s);
  void Sphere(const SphereShape& s);
  void Capsule(const CapsuleShape& s);
  void Torus(const TorusShape& s);
  void Lathe(const LatheShape& s);
  void Extrude(const ExtrudeShape& s);
  void Gem(const GemShape& s);
  void Coin(const CoinShape& s);
  // A coin-like token with six flat sides (`segments` is not used).
  void HexToken(const CoinShape& s);
  void ScallopedChip(const ChipShape& s);

  // Low level, through the placement: a vertex (index returned) and a triangle of indices
  // into the mesh, clockwise seen from the front, into the placement's submesh plus `part`.
  uint32_t AddVertex(const Vector3& position, const Vector3& normal, const Vector2& uv);
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c, int part = 0);

  // Clamping helpers the shapes use: the value, or `fallback` with a warning.
  float Positive(std::string_view parameter, float value, float fallback);
  float NonNegative(std::string_view parameter, float value);
  int Segments(std::string_view parameter, int value, int minimum);
  void Warn(std::string_view parameter, std::string_view message);

  Mesh& mesh() { return mesh_; }

 private:
  // Bounds and version after each part.
  void PartDone();

  Mesh& mesh_;
  WarningSink warn_;
  MeshPlacement placement_;
  Matrix4x4 matrix_{1.0f};
  glm::mat3 normalMatrix_{1.0f};
  bool mirrored_ = false;
};

// Polygon helpers behind the extrusion, open to content code. The signed area is positive
// for a counter-clockwise outline (x right, y up). Triangulate cuts a simple polygon, concave
// or not, into triangles by ear clipping: index triples, counter-clockwise whatever the
// outline's own winding.
namespace Polygon {
float SignedArea(const std::vector<Vector2>& polygon);
std::vector<uint32_t> Triangulate(const std::vector<Vector2>& polygon);
}  // namespace Polygon
