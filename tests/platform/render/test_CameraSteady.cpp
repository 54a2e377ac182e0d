// Camera queries run every frame from touch handling and the rig: none may allocate.

#include <gtest/gtest.h>

#include "support/AllocationCounter.h"

#include "platform/assets/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/PlayerLoop.h"

namespace {

// The frame at line start of the measurement has already run, so allocations made by setup or by
// the first frame stay out of the count.
TEST(SteadyCamera, QueriesAllocateNothing) {
  SceneManager::Shutdown();
  PlayerLoop::Reset();
  for (int i = 0; i < 3; ++i) {
    GameObject* go = GameObject::Create("Camera");
    go->transform()->SetPosition({0, 80, -50});
    go->transform()->SetEulerAngles({50, static_cast<float>(i) * 10, 0});
    // Depths are 0, -1 and -2, so the three cameras differ in both depth and heading when the main
    // one is looked up.
    go->AddComponent<Camera>()->depth = static_cast<float>(-i);
  }
  PlayerLoop::Frame(1.0f / 60);

  // Every result is added in here and checked at the end, so the calls have a used result and a
  // NaN or infinity from any of them fails the test.
  float sink = 0;
  const long before = AllocationCount();
  for (int i = 0; i < 100; ++i) {
    Camera* camera = Camera::main();
    // x runs from 0 to 990 and z is 20, which gives the round trip through world space a point in
    // front of the camera.
    const Vector3 screen{static_cast<float>(i * 10), 300, 20};
    sink += camera->ScreenPointToRay(screen).direction.x;
    sink += camera->ViewportPointToRay({0.5f, 0.5f, 0}).origin.y;
    sink += camera->WorldToScreenPoint(camera->ScreenToWorldPoint(screen)).x;
    sink += camera->WorldToViewportPoint(camera->ViewportToWorldPoint({0.2f, 0.3f, 5})).y;
    sink += (camera->projectionMatrix() * camera->worldToCameraMatrix())[0][0];
    sink += camera->cameraToWorldMatrix()[3][1] + static_cast<float>(Camera::allCamerasCount());
  }
  EXPECT_EQ(AllocationCount() - before, 0);
  EXPECT_TRUE(std::isfinite(sink));
  SceneManager::Shutdown();
}

}  // namespace
