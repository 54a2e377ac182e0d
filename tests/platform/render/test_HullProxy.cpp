// The cheap stand-in the shadow map and mirrors draw: a hull of a few dozen faces for convex,
// detailed meshes; everything else keeps its own mesh.

#include <gtest/gtest.h>

#include <functional>

#include "platform/render/GpuCache_internal.h"
#include "platform/render/MeshBuilder.h"

namespace {

struct Case {
  const char* what;
  std::function<void(MeshBuilder&)> build;
  bool proxied;
};

TEST(HullProxy, ConvexDetailedMeshesGetAFewDozenFacesOthersNone) {
  const Case cases[] = {
      {"bevelled cylinder coin",
       [](MeshBuilder& b) {
         b.Cylinder({.radius = 2.4f, .height = 0.6f, .segments = 24, .bevel = 0.1f});
       },
       true},
      {"coin with a raised rim",
       [](MeshBuilder& b) {
         b.Coin({.radius = 2.4f,
                 .thickness = 0.6f,
                 .rimWidth = 0.3f,
                 .rimHeight = 0.08f,
                 .bevel = 0.08f,
                 .segments = 32});
       },
       true},
      {"rounded box",
       [](MeshBuilder& b) {
         b.RoundedBox({.size = {4, 4, 4}, .radius = 0.6f});
       },
       true},
      {"plain box: already cheap",
       [](MeshBuilder& b) {
         b.Box({.size = {2, 1, 2}});
       },
       false},
      {"torus: the hull would fill its hole",
       [](MeshBuilder& b) { b.Torus({.radius = 2, .tubeRadius = 0.5f}); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mesh mesh;
    MeshBuilder builder(mesh);
    c.build(builder);
    mesh.RecalculateBounds();
    Mesh proxy;
    ASSERT_EQ(BuildHullProxy(mesh, proxy), c.proxied);
    if (!c.proxied) {
      EXPECT_EQ(proxy.triangleCount(), 0);
      continue;
    }
    EXPECT_LE(proxy.triangleCount() * 3, mesh.triangleCount()) << "at most a third";
    EXPECT_EQ(proxy.normals.size(), proxy.vertices.size());
    EXPECT_EQ(proxy.uv.size(), proxy.vertices.size());
    // It encloses the mesh, so its shadow covers the mesh's, and the box barely grows.
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_LE(proxy.bounds.min()[axis], mesh.bounds.min()[axis] + 1e-4f);
      EXPECT_GE(proxy.bounds.max()[axis], mesh.bounds.max()[axis] - 1e-4f);
      EXPECT_NEAR(proxy.bounds.extents[axis], mesh.bounds.extents[axis], 1e-3f);
    }
    // Faces wind the engine's way: each triangle's cross(b - a, c - a) along its normal.
    const auto& t = proxy.submeshes[0];
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
      const Vector3& a = proxy.vertices[t[i]];
      const Vector3 n = glm::cross(proxy.vertices[t[i + 1]] - a, proxy.vertices[t[i + 2]] - a);
      ASSERT_GT(glm::dot(n, proxy.normals[t[i]]), 0) << "triangle " << i / 3;
    }
  }
}

TEST(HullProxy, EveryPieceOfAManyMaterialMeshGoesIntoOneSubmesh) {
  Mesh mesh;
  MeshBuilder builder(mesh);
  builder.Coin({.radius = 2.4f, .thickness = 0.6f, .separateRim = true});
  ASSERT_EQ(mesh.submeshes.size(), 2u);
  mesh.RecalculateBounds();
  Mesh proxy;
  ASSERT_TRUE(BuildHullProxy(mesh, proxy));
  EXPECT_EQ(proxy.submeshes.size(), 1u);
  EXPECT_NEAR(proxy.bounds.extents.x, 2.4f, 1e-3f) << "the rim's vertices count too";
}

}  // namespace
