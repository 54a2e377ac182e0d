// The particle renderer's mesh: one camera-facing quad per live particle (or one copy of the
// mesh), in world space with the particle's colour, sorted for blending, boxed by its bounds.

#include <glm/geometric.hpp>

#include "ParticleFixture.h"
#include "platform/render/Camera.h"
#include "platform/scene/Transform.h"

namespace {

// A camera at (0, 10, -20) looks at the origin, and MakeEmitted hands each test a renderer whose
// system already holds the wanted number of particles. A test then sets the renderer's options,
// calls drawMesh() and measures the vertices it gets back, taking four in a row as one quad. With
// a start speed of 0 and no frames stepped, particles stay where they were emitted, so the figures
// depend on the mesh building alone.
class ParticleRendererTest : public ParticleFixture {
 protected:
  ParticleRendererTest() {
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 10, -20});
    cam->transform()->LookAt({0, 0, 0});
    camera = cam->AddComponent<Camera>();
  }

  // A system whose particles sit on a sphere around (0, 0, 5), drawn by its renderer.
  ParticleSystemRenderer* MakeEmitted(int count) {
    ParticleSystem* s = MakeSystem();
    s->main.simulationSpace = ParticleSystemSimulationSpace::World;
    s->main.startSize = 2;
    s->main.startColor = {1, 0.5f, 0.25f, 1};
    s->shape.enabled = true;
    s->shape.shapeType = ParticleSystemShapeType::Sphere;
    s->shape.radius = 3;
    // Moved before Emit, since world-space particles keep the place where they were made and would
    // otherwise surround the origin.
    s->transform()->SetPosition({0, 0, 5});
    s->Emit(count);
    return s->GetComponent<ParticleSystemRenderer>();
  }

  Camera* camera = nullptr;
};

// With no particles the result is null, not an empty mesh, so a caller has to check it before use.
TEST_F(ParticleRendererTest, NothingToDrawWithoutLiveParticles) {
  ParticleSystemRenderer* r = MakeEmitted(0);
  EXPECT_EQ(r->drawMesh(), nullptr);
}

TEST_F(ParticleRendererTest, EachBillboardIsAQuadFacingTheCameraInItsColour) {
  ParticleSystemRenderer* r = MakeEmitted(7);
  const Mesh* m = r->drawMesh();
  ASSERT_NE(m, nullptr);
  // Four vertices and two triangles a quad: 7 x 4 = 28 and 7 x 2 = 14.
  EXPECT_EQ(m->vertexCount(), 28);
  EXPECT_EQ(m->triangleCount(), 14);
  EXPECT_EQ(r->drawMatrix(), Matrix4x4(1.0f)) << "built in world space";
  const Vector3 forward = camera->transform()->forward();
  for (int q = 0; q < 7; ++q) {
    const Vector3* v = &m->vertices[q * 4];
    // Vertices run round the quad, so 0 and 2 are opposite corners: a square of side 2 has a
    // diagonal of 2 x sqrt(2), about 2.83.
    EXPECT_NEAR(glm::length(v[2] - v[0]), 2.0f * std::sqrt(2.0f), 1e-4f) << "size 2";
    // Both edges that leave corner 0 are at right angles to the camera's forward axis, which fixes
    // the plane of the whole quad.
    EXPECT_NEAR(glm::dot(v[1] - v[0], forward), 0.0f, 1e-4f) << "square to the view";
    EXPECT_NEAR(glm::dot(v[3] - v[0], forward), 0.0f, 1e-4f);
    EXPECT_EQ(m->colors[q * 4], (Color{1, 0.5f, 0.25f, 1}));
  }
  // Clockwise front faces: the first triangle's (b - a) x (c - a) points at the camera.
  const auto& tri = m->submeshes[0];
  const Vector3 n = glm::cross(m->vertices[tri[1]] - m->vertices[tri[0]],
                               m->vertices[tri[2]] - m->vertices[tri[0]]);
  EXPECT_LT(glm::dot(n, forward), 0.0f);
}

TEST_F(ParticleRendererTest, MeshParticlesCopyTheMeshAndTheBoundsHoldEveryVertex) {
  ParticleSystemRenderer* r = MakeEmitted(5);
  r->renderMode = ParticleSystemRenderMode::Mesh;
  r->mesh.asset = TwoTriangles();
  const Mesh* m = r->drawMesh();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->vertexCount(), 5 * 6);
  EXPECT_EQ(m->triangleCount(), 5 * 2);
  Bounds b = r->bounds();
  // Widened slightly because a vertex lying right on a face could fall outside by rounding.
  b.extents += Vector3(1e-4f);
  for (const Vector3& v : m->vertices)
    EXPECT_TRUE(b.Contains(v));
}

TEST_F(ParticleRendererTest, DistanceSortDrawsTheFarthestFirst) {
  ParticleSystemRenderer* r = MakeEmitted(20);
  r->sortMode = ParticleSystemSortMode::Distance;
  const Mesh* m = r->drawMesh();
  ASSERT_NE(m, nullptr);
  const Vector3 eye = camera->transform()->position();
  float last = 1e9f;
  for (int q = 0; q < 20; ++q) {
    // The middle of the diagonal is the quad's centre. Reading the vertices in order works because
    // the sorted quads are written to the mesh in that order.
    const Vector3 centre = (m->vertices[q * 4] + m->vertices[q * 4 + 2]) * 0.5f;
    const float d = glm::length(centre - eye);
    EXPECT_LE(d, last + 1e-4f);
    last = d;
  }
}

TEST_F(ParticleRendererTest, StretchedQuadsLieAlongTheMotion) {
  ParticleSystemRenderer* r = MakeEmitted(0);
  auto* s = r->GetComponent<ParticleSystem>();
  s->shape.enabled = false;
  s->main.startSpeed = 10;  // along +X: the unturned emitter's +Z, turned below
  // Turned before Emit, which is when the particle gets its velocity; that is also why MakeEmitted
  // was asked for none.
  s->transform()->SetEulerAngles({0, 90, 0});
  s->Emit(1);
  r->renderMode = ParticleSystemRenderMode::Stretch;
  r->lengthScale = 1;
  r->velocityScale = 0.5f;
  const Mesh* m = r->drawMesh();
  ASSERT_NE(m, nullptr);
  const Vector3 along = m->vertices[1] - m->vertices[0];
  // Size 2 x lengthScale 1, plus speed 10 x 0.5, makes 7.
  EXPECT_NEAR(glm::length(along), 2 + 10 * 0.5f, 1e-3f) << "size + speed x velocityScale";
  EXPECT_NEAR(std::abs(glm::normalize(along).x), 1.0f, 1e-3f);
}

TEST_F(ParticleRendererTest, TheMeshIsRebuiltWhenTheParticlesChange) {
  ParticleSystemRenderer* r = MakeEmitted(2);
  // The version is compared, not the pointer, because a rebuild may reuse the same Mesh object.
  // One more particle then makes 3 x 4 = 12 vertices.
  const uint64_t first = r->drawMesh()->version();
  EXPECT_EQ(r->drawMesh()->version(), first) << "same frame, same particles";
  r->GetComponent<ParticleSystem>()->Emit(1);
  const Mesh* m = r->drawMesh();
  EXPECT_NE(m->version(), first);
  EXPECT_EQ(m->vertexCount(), 12);
}

}  // namespace
