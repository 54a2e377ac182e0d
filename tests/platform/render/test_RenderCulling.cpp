// What the shadow map and the mirror leave out or draw cheaply, and that it still looks right:
// casters outside the light's box, objects under the mirror, mirrors out of view, hull proxies
// for detailed meshes.

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/PlanarReflection.h"

namespace {

// A floor with a mirror, a sun at an angle and a camera looking down on them.
class CullingScene : public RenderTest {
 protected:
  void Build() {
    camera = MakeCamera({0, 14, -14}, {0, 0, 0});
    Light* sun = MakeSun({0.5f, -1, 0.5f});
    sun->shadowStrength = 0.9f;
    floor = MakeObject(BoxMesh({30, 1, 30}), MakeMaterial("Lit", {0.5f, 0.5f, 0.5f, 1}),
                       {0, -0.5f, 0}, {1, 1, 1}, "Floor");
    floor->AddComponent<PlanarReflection>();
  }

  static std::shared_ptr<Mesh> CoinMesh() {
    auto mesh = std::make_shared<Mesh>();
    MeshBuilder(*mesh).Cylinder({.radius = 2.4f, .height = 0.6f, .segments = 24, .bevel = 0.1f});
    mesh->RecalculateBounds();
    return mesh;
  }

  // Draws and triangles one frame costs with `extra` switched on, less the cost without it.
  FrameStats Added(GameObject* extra) {
    extra->SetActive(false);
    Frame();
    const FrameStats without = Graphics::stats();
    extra->SetActive(true);
    Frame();
    FrameStats with = Graphics::stats();
    with.drawCalls -= without.drawCalls;
    with.triangles -= without.triangles;
    return with;
  }

  Camera* camera = nullptr;
  GameObject* floor = nullptr;
};

TEST_F(CullingScene, ShadowMapLeavesOutCastersOutsideTheLightsBox) {
  Build();
  // Far off to the side: outside the camera's view and the light's box around it.
  GameObject* far = MakeObject(BoxMesh({2, 2, 2}), MakeMaterial("Lit", {1, 0, 0, 1}), {900, 1, 0});
  EXPECT_EQ(Added(far).drawCalls, 0) << "no pass draws it";

  // In view: the camera, the mirror and the shadow map each draw it once.
  far->transform()->SetPosition({0, 1, 0});
  EXPECT_EQ(Added(far).drawCalls, 3);
}

TEST_F(CullingScene, MirrorLeavesOutWhatLiesUnderTheFloor) {
  Build();
  GameObject* under = MakeObject(BoxMesh({2, 2, 2}), MakeMaterial("Lit", {1, 0, 0, 1}), {0, -3, 0});
  EXPECT_EQ(Added(under).drawCalls, 2) << "camera and shadow map, not the mirror";
}

TEST_F(CullingScene, MirrorOutOfTheCamerasViewDrawsNothing) {
  Build();
  GameObject* box = MakeObject(BoxMesh({2, 2, 2}), MakeMaterial("Lit", {1, 0, 0, 1}), {0, 1, 0});
  ASSERT_EQ(Added(box).drawCalls, 3);
  // The same mirror over a floor far behind the camera: no pass for it.
  GameObject* away = MakeObject(BoxMesh({30, 1, 30}), MakeMaterial("Lit", {0.5f, 0.5f, 0.5f, 1}),
                                {0, -0.5f, -900}, {1, 1, 1}, "FarFloor");
  away->AddComponent<PlanarReflection>();
  floor->GetComponent<PlanarReflection>()->enabled = false;
  EXPECT_EQ(Added(box).drawCalls, 2) << "camera and shadow map";
}

TEST_F(CullingScene, ShadowAndMirrorDrawADetailedCoinAsItsHull) {
  Build();
  const auto mesh = CoinMesh();
  GameObject* coin = MakeObject(mesh, MakeMaterial("Lit", {1, 0.8f, 0.3f, 1}), {0, 0.3f, 0});
  const FrameStats high = Added(coin);
  EXPECT_EQ(high.drawCalls, 3);
  // The camera draws the whole coin; the other two passes fewer triangles between them than
  // one coin has.
  EXPECT_LT(high.triangles - mesh->triangleCount(), mesh->triangleCount() * 2 / 3)
      << high.triangles;

  QualitySettings::SetQualityLevel(1);
  EXPECT_EQ(Added(coin).triangles, mesh->triangleCount()) << "the camera draws the real mesh";
}

TEST_F(CullingScene, CoinLyingOnTheFloorCastsAVisibleShadow) {
  Build();
  // Straight down at an angle: the shadow falls beside the coin, away from the sun.
  MakeObject(CoinMesh(), MakeMaterial("Lit", {1, 0.8f, 0.3f, 1}), {0, 0.3f, 0});
  Light::sun()->transform()->SetRotation(Math::LookRotation({1, -1, 0}));
  Frame();
  const Rgb shaded = PixelAt(*camera, {2.7f, 0, 0});
  const Rgb open = PixelAt(*camera, {-4.5f, 0, 0});
  EXPECT_LT(shaded.brightness() + 60, open.brightness()) << shaded << " vs " << open;
}

}  // namespace
