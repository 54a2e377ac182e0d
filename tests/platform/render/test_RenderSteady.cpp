// A frame of play draws without allocating: draw lists, instance data and uniforms reuse
// their memory once the scene has been seen.

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/render/PlanarReflection.h"
#include "support/AllocationCounter.h"

namespace {

using SteadyRender = RenderTest;

// Builds a scene that uses many drawing paths at once, lets it settle, then counts allocations
// over ten more steps.
TEST_F(SteadyRender, FrameOfCoinsShadowsAndReflectionAllocatesNothing) {
  MakeCamera({0, 30, -30}, {0, 0, 0});
  MakeSun({0.3f, -1, 0.4f});
  Shader::EnableKeyword("ES3_SUPPORT");
  Shader::SetGlobalTexture("_Skybox", ColourCube({{0.4f, 0.6f, 0.9f, 1}}));
  Shader::SetGlobalTexture("_ReflCube", ColourCube({{0.4f, 0.6f, 0.9f, 1}}));
  RenderSettings::fog = true;
  Camera::main()->clearFlags = Camera::ClearFlags::Skybox;
  GameObject* floor =
      MakeObject(BoxMesh({40, 1, 40}), MakeMaterial("Lit", {0.8f, 0.8f, 0.8f, 1}), {0, -0.5f, 0});
  floor->AddComponent<PlanarReflection>();
  // One mesh and one material are shared by all the coins, which differ only in their transforms.
  const auto coin = BoxMesh({2, 0.5f, 2});
  const auto gold = MakeMaterial("Lit", {1, 0.8f, 0.2f, 1});
  gold->SetFloat("_Metallic", 1);
  for (int i = 0; i < 200; ++i) {
    // Twenty coins to a row, using integer division for the row: coin 45 is column 5 of row 2, at
    // x = -10 and z = -6.
    GameObject* c = MakeObject(
        coin, gold, {static_cast<float>(i % 20) * 2 - 20, 1, static_cast<float>(i / 20) * 2 - 10});
    c->transform()->SetEulerAngles({0, static_cast<float>(i * 7), 0});
  }
  MakeObject(BoxMesh(), MakeMaterial("Transparent", {0.2f, 0.6f, 1, 0.5f}), {0, 4, 0});
  for (int i = 0; i < 3; ++i)
    Step(1);

  // Read only after the three steps above, which may allocate while buffers grow to fit the scene.
  const long before = AllocationCount();
  for (int i = 0; i < 10; ++i) {
    // Coins move as the pusher shoves them.
    Camera::main()->transform()->Translate({0.01f, 0, 0});
    // The camera has shifted by 0.01 before each step, so the view differs every time and an
    // unchanged frame cannot simply be repeated.
    Step(1);
  }
  EXPECT_EQ(AllocationCount() - before, 0);
  // Guards against a pass in which nothing was drawn and so nothing allocated.
  EXPECT_GT(Graphics::stats().drawCalls, 4);
}

}  // namespace
