// Mesh builders: closed, outward-facing, wound as the renderer reads them, the right size and
// triangle count, and safe when given nonsense.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "MeshChecks.h"
#include "platform/render/MeshBuilder.h"

namespace {

using namespace mesh_checks;

constexpr double kPi = 3.14159265358979;

// Area of a regular n-gon of circumradius r.
double PolygonArea(double r, int n) {
  // The polygon is n triangles with two sides r and the angle 2 pi / n between them. For r = 0.5
  // and n = 24 the sum is 0.776, a little under the circle's 0.785, and comparing with this
  // instead of the circle is what allows tight volume tolerances.
  return 0.5 * n * r * r * std::sin(2 * kPi / n);
}

struct ShapeCase {
  const char* name;
  // Runs on a builder over an empty mesh, so the results belong to this shape alone.
  std::function<void(MeshBuilder&)> build;
  Vector3 size;      // of the bounds
  double volume;     // 0: not checked
  double tolerance;  // relative, for the volume
  int triangles;     // -1: not checked
  bool convex;       // every face looks away from the centre
};

// Splits the solid into a core of 1.6 by 0.6 by 1.6, a slab of thickness r on each of its six
// faces, quarter cylinders along the edges and sphere octants at the corners. Four quarter
// cylinders make one whole cylinder per axis, and eight octants one sphere. The sum is about 3.84,
// against 4 for the sharp box.
const double kRoundedBoxVolume = [] {
  const double r = 0.2, a = 2 - 2 * r, b = 1 - 2 * r, c = 2 - 2 * r;
  return a * b * c + 2 * r * (a * b + b * c + a * c) + kPi * r * r * (a + b + c) +
         4.0 / 3.0 * kPi * r * r * r;
}();

// Counter-clockwise, with reflex corners at (2, 0) and (2, 2). The shaft is 2 by 2 and the head a
// triangle of base 4 and height 2, so the area is 4 + 4 = 8.
const std::vector<Vector2> kArrow = {{0, 0}, {2, 0}, {2, -1}, {4, 1}, {2, 3}, {2, 2}, {0, 2}};

// Triangle counts follow from the bands of a shape: a band that closes at a point has one triangle
// per segment, any other band two. The plain cylinder has two cap fans and one side, 24 + 24 + 48
// = 4 * 24. The sphere with 12 rings has two pole bands and ten between, 2 * 24 + 10 * 48 = 2 * 24
// * 11.
const ShapeCase kShapes[] = {
    {"box",
     [](MeshBuilder& b) {
       b.Box({{2, 1, 3}});
     },
     {2, 1, 3},
     6,
     1e-6,
     12,
     true},
    {"roundedBox",
     [](MeshBuilder& b) {
       // The 25 in the expected count is the number of squares on each of the six faces.
       b.RoundedBox({{2, 1, 2}, 0.2f, 4});
     },
     {2, 1, 2},
     kRoundedBoxVolume,
     0.01,
     6 * 2 * 25,
     true},
    {"roundedBox odd segments, fully round side",
     [](MeshBuilder& b) {
       // With a radius of half the side no flat part is left and the box becomes a ball of radius
       // 0.5, hence the sphere's volume. Flat facets cut inside the true surface, so the tolerance
       // is 3 percent.
       b.RoundedBox({{1, 1, 1}, 0.5f, 7});
     },
     {1, 1, 1},
     4.0 / 3 * kPi / 8,
     0.03,
     -1,
     true},
    {"cylinder",
     [](MeshBuilder& b) { b.Cylinder({.radius = 0.5f, .height = 2, .segments = 24}); },
     {1, 2, 1},
     PolygonArea(0.5, 24) * 2,
     1e-4,
     4 * 24,
     true},
    {"bevelled cylinder",
     [](MeshBuilder& b) {
       // Three bevel bands at each end and the side make seven bands of 24 squares, 7 * 48
       // triangles, plus a fan of 24 on each cap.
       b.Cylinder({.radius = 0.5f, .height = 1, .segments = 24, .bevel = 0.1f, .bevelSegments = 3});
     },
     {1, 1, 1},
     0,
     0,
     2 * 24 + 7 * 48,
     true},
    {"cylinder bevel as deep as half the height",
     [](MeshBuilder& b) { b.Cylinder({.radius = 1, .height = 0.4f, .bevel = 0.2f}); },
     {2, 0.4f, 2},
     0,
     0,
     -1,
     true},
    {"cone",
     [](MeshBuilder& b) { b.Cone({.bottomRadius = 0.5f, .height = 1, .segments = 24}); },
     {1, 1, 1},
     PolygonArea(0.5, 24) / 3,
     1e-4,
     2 * 24,
     true},
    {"frustum",
     [](MeshBuilder& b) { b.Cone({.bottomRadius = 0.5f, .topRadius = 0.25f, .segments = 24}); },
     {1, 1, 1},
     0,
     0,
     4 * 24,
     true},
    {"sphere",
     [](MeshBuilder& b) { b.Sphere({.radius = 0.5f, .segments = 24, .rings = 12}); },
     {1, 1, 1},
     4.0 / 3 * kPi / 8,
     0.03,
     2 * 24 * 11,
     true},
    {"capsule",
     [](MeshBuilder& b) { b.Capsule({.radius = 0.5f, .height = 2, .rings = 6}); },
     {1, 2, 1},
     kPi * 0.25 + 4.0 / 3 * kPi / 8,
     0.03,
     2 * 24 + 11 * 48,
     true},
    {"torus",
     [](MeshBuilder& b) { b.Torus({.radius = 0.5f, .tubeRadius = 0.15f, .segments = 32}); },
     {1.3f, 0.3f, 1.3f},
     PolygonArea(0.15, 12) * 0.5 * 32 * std::sin(2 * kPi / 32),
     1e-3,
     2 * 32 * 12,
     false},
    {"lathe vase",
     [](MeshBuilder& b) {
       // Five profile points give four bands. The first and last touch the axis and so have 24
       // triangles, the middle two 48. The widest point, 0.5, sets the bounds to 1 across.
       b.Lathe({.points = {{0, 0}, {0.4f, 0}, {0.5f, 0.5f}, {0.3f, 1}, {0, 1}}, .segments = 24});
     },
     {1, 1, 1},
     0,
     0,
     24 + 48 + 48 + 24,
     false},
    {"extruded arrow (concave)",
     [](MeshBuilder& b) { b.Extrude({.outline = kArrow, .depth = 0.5f}); },
     {4, 4, 0.5f},
     8 * 0.5,
     1e-5,
     7 * 2 + 2 * 5,
     false},
    {"extruded arrow, clockwise, bevelled",
     [](MeshBuilder& b) {
       // The same outline reversed. The shared checks then demand that its faces still point
       // outwards, whichever way the outline was listed. Each of the 7 edges has 2 + 1 + 2 bands
       // of two triangles, and each cap has 7 - 2 = 5.
       std::vector<Vector2> cw(kArrow.rbegin(), kArrow.rend());
       b.Extrude({.outline = cw, .depth = 0.5f, .bevel = 0.05f, .bevelSegments = 2});
     },
     {4, 4, 0.5f},
     8 * 0.5,
     0.02,
     7 * 2 * 5 + 2 * 5,
     false},
    {"gem",
     [](MeshBuilder& b) { b.Gem({.radius = 0.5f, .facets = 8}); },
     {1, 0.04f + 0.2f + 0.45f, 1},
     0,
     0,
     8 * 2 + 16 * 4,
     true},
    {"coin", [](MeshBuilder& b) { b.Coin({}); }, {1, 0.12f, 1}, 0, 0, 2 * 48 + 9 * 96, false},
    {"coin without rim or bevel",
     [](MeshBuilder& b) { b.Coin({.rimWidth = 0, .bevel = 0}); },
     {1, 0.12f, 1},
     PolygonArea(0.5, 48) * 0.12,
     1e-4,
     4 * 48,
     true},
    {"hexagonal token",
     [](MeshBuilder& b) { b.HexToken({}); },
     {1, 0.12f, 0.866f},
     0,
     0,
     2 * 6 + 9 * 12,
     false},
    {"scalloped chip",
     [](MeshBuilder& b) { b.ScallopedChip({}); },
     {1, 0.12f, 1},
     0,
     0,
     2 * 48 + 9 * 96,
     false},
};

// Test names from case names: letters and digits kept, the rest underscores.
template <typename Info>
std::string CaseName(const Info& test) {
  // Two cases in one table must not end up with the same name here, or gtest refuses to register
  // them.
  std::string name;
  for (const char* p = test.param.name; *p != '\0'; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

class ShapeTest : public ::testing::TestWithParam<ShapeCase> {};

// Applies one set of geometric rules to every row of kShapes, then compares volume, triangle count
// and convexity where the row asks for it.
TEST_P(ShapeTest, ClosedOutwardAndTheRightSize) {
  const ShapeCase& c = GetParam();
  Mesh mesh;
  int warnings = 0;
  MeshBuilder b(mesh, [&](std::string_view, std::string_view) { ++warnings; });
  c.build(b);
  // The parameters in the table are all valid, so a warning would mean that a builder had altered
  // one of them.
  EXPECT_EQ(warnings, 0);
  ASSERT_GT(mesh.vertexCount(), 0);
  // An assert, because the winding check below looks up normals by vertex index and would read
  // past the end of a shorter list.
  ASSERT_EQ(mesh.normals.size(), mesh.vertices.size());
  ASSERT_EQ(mesh.uv.size(), mesh.vertices.size());

  EXPECT_EQ(WatertightFault(mesh), "");
  EXPECT_EQ(NormalsAgainstWinding(mesh), 0);
  // Adds up signed tetrahedra from the origin to each triangle. The sum is the enclosed volume
  // only for a closed mesh, and its sign tells which way the faces look.
  const double volume = SignedVolume(mesh);
  EXPECT_GT(volume, 0) << "faces point inwards";
  if (c.volume > 0) {
    // The tolerance is relative: for the sphere, 3 percent of 0.524 allows an error of about
    // 0.016.
    EXPECT_NEAR(volume, c.volume, c.volume * c.tolerance);
  }
  if (c.triangles >= 0) {
    EXPECT_EQ(mesh.triangleCount(), c.triangles);
  }
  for (int axis = 0; axis < 3; ++axis)
    EXPECT_NEAR(mesh.bounds.size()[axis], c.size[axis], 2e-3f) << "axis " << axis;

  // The small slack covers float rounding at the two ends of the texture range.
  for (const Vector2& uv : mesh.uv) {
    EXPECT_TRUE(uv.x >= -1e-5f && uv.x <= 1 + 1e-5f && uv.y >= -1e-5f && uv.y <= 1 + 1e-5f)
        << uv.x << ", " << uv.y;
  }
  for (const Vector3& n : mesh.normals)
    EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
  if (c.convex) {
    const Vector3 centre = mesh.bounds.center;
    // In a convex solid every face looks away from the centre, so its normal and the line from the
    // centre to its middle must point the same way. The table's shapes use the default placement,
    // which puts their triangles in submesh 0.
    for (size_t i = 0; i + 2 < mesh.submeshes[0].size(); i += 3) {
      const auto& s = mesh.submeshes[0];
      const Vector3 mid =
          (mesh.vertices[s[i]] + mesh.vertices[s[i + 1]] + mesh.vertices[s[i + 2]]) / 3.0f;
      ASSERT_GT(glm::dot(FaceNormal(mesh, s[i], s[i + 1], s[i + 2]), mid - centre), 0)
          << "triangle " << i / 3;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Builders, ShapeTest, ::testing::ValuesIn(kShapes),
                         CaseName<::testing::TestParamInfo<ShapeCase>>);

TEST(MeshBuilder, SharpEdgesSplitSmoothSurfacesShare) {
  Mesh box;
  MeshBuilder(box).Box({});
  EXPECT_EQ(box.vertexCount(), 24);  // four per face: each corner has three normals

  Mesh sphere;
  MeshBuilder(sphere).Sphere({.segments = 8, .rings = 4});
  // One ring per inner profile point plus the seam column, and one pole vertex per segment.
  EXPECT_EQ(sphere.vertexCount(), 3 * 9 + 2 * 8);
  // RecalculateNormals overwrites the normals, so the builder's own ones are kept here to compare
  // with.
  const Mesh before = sphere;
  sphere.RecalculateNormals();
  for (int i = 0; i < sphere.vertexCount(); ++i) {
    // Away from the seam and poles (where a recalculation sees only one side), the stored
    // smooth normals are what the triangles themselves say.
    if (std::abs(before.vertices[i].y) < 0.4f && std::abs(before.vertices[i].z) > 1e-3f) {
      // A dot product of 0.98 allows the two unit normals to differ by about 11 degrees, which
      // leaves room for the coarse facets of an 8 segment sphere.
      EXPECT_GT(glm::dot(before.normals[i], sphere.normals[i]), 0.98f) << i;
    }
  }
}

TEST(MeshBuilder, CoinFacesCarryTheEmblemUprightOnBothSides) {
  Mesh coin;
  MeshBuilder(coin).Coin({.radius = 1});
  // Both faces have to be met; otherwise a filter in the loop that skipped every vertex would pass
  // unnoticed.
  bool sawTop = false, sawBottom = false;
  for (int i = 0; i < coin.vertexCount(); ++i) {
    const Vector3& p = coin.vertices[i];
    const Vector3& n = coin.normals[i];
    // Keeps vertices with a vertical normal, on the line x = 0, and far enough towards +Z that the
    // direction of v can be told.
    if (std::abs(n.y) < 0.999f || std::abs(p.x) > 1e-4f || p.z < 0.2f) continue;
    // On the face's centre line towards +Z: the emblem's top half, centred in u.
    EXPECT_NEAR(coin.uv[i].x, 0.5f, 1e-4f);
    // The two faces run v in opposite directions: at z = 0.8 the top has 0.5 - 0.4 = 0.1 and the
    // bottom 0.5 + 0.4 = 0.9. A coin flipped over about the X axis therefore still shows its
    // emblem the right way up.
    EXPECT_NEAR(coin.uv[i].y, n.y > 0 ? 0.5f - p.z * 0.5f : 0.5f + p.z * 0.5f, 1e-4f);
    (n.y > 0 ? sawTop : sawBottom) = true;
  }
  EXPECT_TRUE(sawTop && sawBottom);
}

TEST(MeshBuilder, SeparateRimGoesToTheNextSubmesh) {
  Mesh coin;
  MeshBuilder b(coin);
  b.SetPlacement({.submesh = 1});
  b.Coin({.segments = 16, .separateRim = true});
  // The placement asks for submesh 1, so the faces go there and the rim into 2. Submesh 0 exists
  // only because the indices start from it, and it stays empty.
  ASSERT_EQ(coin.submeshes.size(), 3u);
  EXPECT_TRUE(coin.submeshes[0].empty());
  EXPECT_EQ(coin.submeshes[1].size() / 3, 2u * 16);  // the two face fans
  // Nine bands of 16 squares, the same nine that the coin in the shape table has with 48 segments.
  EXPECT_EQ(coin.submeshes[2].size() / 3, 9u * 32);
  // The check joins edges across submeshes, so moving the rim to its own must not leave a gap
  // between it and the faces.
  EXPECT_EQ(WatertightFault(coin), "");
}

TEST(MeshBuilder, PartsAppendWithTheirPlacement) {
  Mesh prop;
  MeshBuilder b(prop);
  b.Box({{1, 1, 1}});
  // The placement applies to parts built after this call; the box above keeps the default one. A
  // scale with one negative axis reverses the winding, so the builder has to turn the triangles
  // round again to keep them facing outwards.
  b.SetPlacement({.position = {3, 0, 0},
                  .rotation = Math::Euler({0, 0, 90}),
                  .scale = {-1, 2, 1},  // mirrored: must still face outwards
                  .submesh = 1});
  b.Cylinder({.radius = 0.5f, .height = 1});
  ASSERT_EQ(prop.submeshes.size(), 2u);
  // The box's 12 triangles, unchanged by the part added after it.
  EXPECT_EQ(prop.submeshes[0].size(), 36u);
  EXPECT_EQ(WatertightFault(prop), "");
  EXPECT_EQ(NormalsAgainstWinding(prop), 0);
  // The cylinder lies along X after the turn, twice as long (the scale's y), at x = 3.
  EXPECT_NEAR(prop.bounds.min().x, -0.5f, 1e-4f);
  // A height of 1 scaled by 2 reaches 1 to either side of x = 3, so from 2 to 4.
  EXPECT_NEAR(prop.bounds.max().x, 4.0f, 1e-4f);
  EXPECT_NEAR(prop.bounds.max().y, 0.5f, 1e-4f);
  // Clearing the box's indices in a copy leaves only the cylinder to be measured. Its volume is
  // positive only if the mirrored part really faces outwards.
  Mesh cylinderOnly = prop;
  cylinderOnly.submeshes[0].clear();
  EXPECT_NEAR(SignedVolume(cylinderOnly), PolygonArea(0.5, 24) * 2, 1e-3);
}

TEST(MeshBuilder, ConcaveOutlineTriangulatesToItsArea) {
  // A comb: five teeth, every other corner reflex.
  std::vector<Vector2> comb = {{0, 0}, {10, 0}, {10, 3}};
  // Teeth are added from right to left because the outline runs counter-clockwise, back along the
  // top edge from x = 10 to 0. For t = 4 the points are (9.75, 3), (9.25, 6), (8.75, 6) and (8.25,
  // 3).
  for (int t = 4; t >= 0; --t) {
    const float x = static_cast<float>(t) * 2;
    comb.insert(comb.end(), {{x + 1.75f, 3}, {x + 1.25f, 6}, {x + 0.75f, 6}, {x + 0.25f, 3}});
  }
  comb.push_back({0, 3});
  const float area = Polygon::SignedArea(comb);
  // The bar is 10 by 3. Each tooth narrows from 1.5 to 0.5 over a height of 3, which makes an area
  // of 3.
  EXPECT_NEAR(area, 30 + 5 * 3, 1e-4f);
  const std::vector<uint32_t> tris = Polygon::Triangulate(comb);
  // A simple polygon of n points always splits into n - 2 triangles: here 24 points, 22 triangles
  // and 66 indices.
  ASSERT_EQ(tris.size(), (comb.size() - 2) * 3);
  float sum = 0;
  for (size_t i = 0; i < tris.size(); i += 3) {
    const float a = Polygon::SignedArea({comb[tris[i]], comb[tris[i + 1]], comb[tris[i + 2]]});
    // Each triangle must be positive on its own, since in the sum a flipped one could cancel out
    // another that covers too much.
    EXPECT_GT(a, 0) << "triangle " << i / 3 << " flipped or empty";
    sum += a;
  }
  EXPECT_NEAR(sum, area, 1e-3f);
}

struct BadCase {
  const char* name;
  std::function<void(MeshBuilder&)> build;
  // The name the first warning must carry; later warnings are not compared.
  const char* parameter;
  // -1 leaves the count unchecked, and 0 means that nothing is built.
  int triangles;  // what the clamped shape has
};

// The expected counts show the value each parameter was limited to: 4 * 3 is a cylinder with 3
// segments, 2 * 512 a cone with 512. A gem has ten triangles per facet, 80 for the 8 in the shape
// table, so 30 here means 3 facets.
const BadCase kBad[] = {
    {"too few segments", [](MeshBuilder& b) { b.Cylinder({.segments = 2}); }, "segments", 4 * 3},
    {"absurd segments", [](MeshBuilder& b) { b.Cone({.segments = 100000}); }, "segments", 2 * 512},
    {"negative radius", [](MeshBuilder& b) { b.Sphere({.radius = -1, .segments = 4, .rings = 2}); },
     "radius", 2 * 4},
    {"NaN size",
     [](MeshBuilder& b) {
       // NaN compares false with everything, so a plain test for a size at or below zero would let
       // it through.
       b.Box({{NAN, 1, 1}});
     },
     "size.x", 12},
    {"rounding past half the side",
     [](MeshBuilder& b) {
       b.RoundedBox({{1, 1, 1}, 3, 2});
     },
     "radius", -1},
    {"capsule shorter than round", [](MeshBuilder& b) { b.Capsule({.radius = 1, .height = 1}); },
     "height", -1},
    {"tube reaching the axis", [](MeshBuilder& b) { b.Torus({.radius = 1, .tubeRadius = 2}); },
     "tubeRadius", -1},
    {"bevel deeper than the cylinder",
     [](MeshBuilder& b) { b.Cylinder({.radius = 1, .height = 0.2f, .bevel = 0.5f}); }, "bevel", -1},
    {"coin rim wider than the coin", [](MeshBuilder& b) { b.Coin({.rimWidth = 2}); }, "rimWidth",
     -1},
    {"outline of two points",
     [](MeshBuilder& b) {
       // Two points enclose no area, so no limit can rescue the shape and the mesh stays empty.
       b.Extrude({.outline = {{0, 0}, {1, 0}}});
     },
     "outline", 0},
    {"lathe with a negative radius",
     [](MeshBuilder& b) {
       // Six triangles are two bands of 3 closing on the axis. That fits the negative radius being
       // raised to 0, as the first span then lies on the axis and adds nothing.
       b.Lathe({.points = {{0, 0}, {-1, 0.5f}, {1, 1}, {0, 1}}, .segments = 3});
     },
     "points", 6},
    {"zero facets", [](MeshBuilder& b) { b.Gem({.facets = 0}); }, "facets", 3 * 10},
};

class BadParameterTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadParameterTest, WarnsAndBuildsSomethingSafe) {
  const BadCase& c = GetParam();
  Mesh mesh;
  std::vector<std::string> named;
  // Copies each name into a string, as the views passed to the callback need not outlive the call.
  MeshBuilder b(mesh, [&](std::string_view p, std::string_view) { named.emplace_back(p); });
  c.build(b);
  // Stops the test here when there was no warning, since the next line reads the first entry.
  ASSERT_FALSE(named.empty());
  EXPECT_EQ(named[0], c.parameter);
  if (c.triangles >= 0) {
    EXPECT_EQ(mesh.triangleCount(), c.triangles);
  }
  // An empty mesh is a valid outcome for some cases, but its volume of zero would fail the check
  // for a positive one.
  if (mesh.triangleCount() > 0) {
    EXPECT_EQ(WatertightFault(mesh), "");
    EXPECT_GT(SignedVolume(mesh), 0);
  }
  // Covers every vertex, so a NaN or infinite parameter that got past the limits is caught even
  // when no count is expected.
  for (const Vector3& v : mesh.vertices)
    ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
}

INSTANTIATE_TEST_SUITE_P(Builders, BadParameterTest, ::testing::ValuesIn(kBad),
                         CaseName<::testing::TestParamInfo<BadCase>>);

}  // namespace
