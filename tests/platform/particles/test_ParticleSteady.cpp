// Playing effects allocates nothing: the particle pools and the renderer's mesh are sized when
// a system is created and reused. This program counts every allocation.

#include <gtest/gtest.h>

#include "support/AllocationCounter.h"

#include "platform/assets/SceneManager.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/PlayerLoop.h"
#include "platform/scene/Transform.h"

namespace {

TEST(ParticleSteady, PlayingStoppingAndDrawingAllocateNothing) {
  // There is no fixture here, so the test clears scenes and loop state itself, and shuts the
  // scenes down again at the end.
  SceneManager::Shutdown();
  PlayerLoop::Reset();
  GameObject* cam = GameObject::Create("Camera");
  cam->transform()->SetPosition({0, 5, -20});
  cam->AddComponent<Camera>();

  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  mesh->submeshes = {{0, 1, 2}};
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();

  std::vector<ParticleSystemRenderer*> renderers;
  const ParticleSystemRenderMode modes[] = {
      ParticleSystemRenderMode::Billboard, ParticleSystemRenderMode::Stretch,
      ParticleSystemRenderMode::HorizontalBillboard, ParticleSystemRenderMode::Mesh};
  for (ParticleSystemRenderMode mode : modes) {
    GameObject* obj = GameObject::Create("Effect");
    auto* s = obj->AddComponent<ParticleSystem>();
    // With 150 particles a second living 1 s on average, the rate alone keeps about 150 alive; the
    // bursts push the pool towards its cap of 200.
    s->main.maxParticles = 200;
    s->main.startLifetime = {0.5f, 1.5f};
    s->main.gravityModifier = 1;
    s->main.simulationSpace = ParticleSystemSimulationSpace::World;
    s->emission.rateOverTime = 150;
    s->emission.bursts = {{0, 30}, {0.5f, 30}};
    s->shape.shapeType = ParticleSystemShapeType::Mesh;
    s->shape.mesh.asset = mesh;
    s->colorOverLifetime.enabled = true;
    s->colorOverLifetime.color.SetKeys({{{1, 1, 1, 1}, 0}}, {{1, 0}, {0, 1}});
    s->sizeOverLifetime.enabled = true;
    s->sizeOverLifetime.size = AnimationCurve::Linear(0, 1, 1, 0);
    auto* r = obj->AddComponent<ParticleSystemRenderer>();
    r->renderMode = mode;
    r->sortMode = ParticleSystemSortMode::Distance;
    r->mesh.asset = mesh;
    renderers.push_back(r);
  }
  // Moving the camera between x = 0 and 6 changes the distances the particles are sorted by, and
  // drawMesh is asked for after the move. A failed ASSERT leaves only this lambda, not the test.
  auto frame = [&](int i) {
    PlayerLoop::Frame(1.0f / 60.0f);
    cam->transform()->SetPosition({static_cast<float>(i % 7), 5, -20});
    for (ParticleSystemRenderer* r : renderers)
      ASSERT_NE(r->drawMesh(), nullptr);
  };
  // Two seconds of warm-up, longer than the longest life of 1.5 s, so that first-use allocations
  // and the first deaths fall before counting starts.
  for (int i = 0; i < 120; ++i)
    frame(i);

  const long before = AllocationCount();
  for (int i = 0; i < 240; ++i) {
    frame(i);
    // True at frames 30, 90, 150 and 210, so clearing, restarting and emitting by hand are counted
    // along with plain playing.
    if (i % 60 == 30) {
      for (ParticleSystemRenderer* r : renderers) {
        auto* s = r->GetComponent<ParticleSystem>();
        s->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
        s->Play();
        s->Emit(10);
      }
    }
  }
  EXPECT_EQ(AllocationCount() - before, 0);
  SceneManager::Shutdown();
}

}  // namespace
