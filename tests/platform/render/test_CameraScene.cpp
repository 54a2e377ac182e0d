// Cameras in scenes: data, Camera::main and the camera list, and picking through physics.

#include <gtest/gtest.h>

#include <vector>

#include "CameraFixture.h"
#include "platform/assets/SceneManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Scene.h"

namespace {

TEST_F(CameraTest, SceneDataSetsTheFields) {
  LoadScene(R"({ "objects": [
    { "name": "Main Camera", "components": [
      { "type": "Camera", "fieldOfView": 40, "nearClipPlane": 1, "farClipPlane": 300,
        "orthographic": true, "orthographicSize": 12, "aspect": 1.25, "depth": -1,
        "cullingMask": 5, "clearFlags": "SolidColor", "backgroundColor": "#FF0000",
        "rect": [0.1, 0.2, 0.5, 0.6] } ] } ] })");
  Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 40);
  EXPECT_FLOAT_EQ(camera->nearClipPlane, 1);
  EXPECT_FLOAT_EQ(camera->farClipPlane, 300);
  EXPECT_TRUE(camera->orthographic);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 12);
  // The aspect set in the data wins over the one the fixture's 1000 by 500 screen would give,
  // which is 2.
  EXPECT_FLOAT_EQ(camera->aspect(), 1.25f);
  EXPECT_FLOAT_EQ(camera->depth, -1);
  EXPECT_EQ(camera->cullingMask, 5);
  EXPECT_EQ(camera->clearFlags, Camera::ClearFlags::SolidColor);
  // The colour string has no alpha digits, so alpha must come out as 1.
  EXPECT_EQ(camera->backgroundColor, (Color{1, 0, 0, 1}));
  EXPECT_EQ(camera->rect, (Rect{0.1f, 0.2f, 0.5f, 0.6f}));

  // The next scene is malformed on purpose: its rect has three numbers instead of four, and its
  // clearFlags name is unknown. Each must log a warning that names the culprit.
  AllowProblems();
  LoadScene(R"({ "objects": [ { "name": "C", "components": [
    { "type": "Camera", "rect": [0, 0, 1], "clearFlags": "Sky" } ] } ] })");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "rect"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sky"));
}

TEST_F(CameraTest, MainIsTheEnabledCameraWithTheLowestDepth) {
  // Off and Parked have the lowest depths, -9 and -5, so Main Camera at -1 wins only if disabled
  // cameras and inactive objects are both passed over.
  LoadScene(R"({ "objects": [
    { "name": "Overlay", "components": [ { "type": "Camera", "depth": 1 } ] },
    { "name": "Main Camera", "components": [ { "type": "Camera", "depth": -1 } ] },
    { "name": "Off", "components": [ { "type": "Camera", "depth": -9, "enabled": false } ] },
    { "name": "Parked", "active": false,
      "components": [ { "type": "Camera", "depth": -5 } ] } ] })");
  // Searches root objects only, and finds cameras that are disabled or inactive too, which
  // Camera::main() would not return.
  const auto named = [](const char* name) {
    for (Transform* root : SceneManager::GetActiveScene()->roots()) {
      if (root->gameObject()->name == name) return root->GetComponent<Camera>();
    }
    // The cast keeps both returns the same type, as the lambda's deduced return type requires.
    return static_cast<Camera*>(nullptr);
  };
  Camera* main = named("Main Camera");
  Camera* overlay = named("Overlay");
  ASSERT_EQ(Camera::main(), main);
  std::vector<Camera*> all;
  Camera::GetAllCameras(all);
  EXPECT_EQ(all, (std::vector<Camera*>{main, overlay})) << "drawing order";
  EXPECT_EQ(Camera::allCamerasCount(), 2);

  named("Parked")->gameObject()->SetActive(true);
  EXPECT_EQ(Camera::main(), named("Parked"));
  named("Parked")->gameObject()->SetActive(false);
  // Switching main off and on also moves it behind the overlay in enable order, which the tie
  // below depends on.
  main->enabled = false;
  EXPECT_EQ(Camera::main(), overlay);
  main->enabled = true;
  EXPECT_EQ(Camera::main(), main);

  // Equal depth: the one enabled first (main was enabled again after the overlay).
  overlay->depth = -1;
  EXPECT_EQ(Camera::main(), overlay);
  Camera::GetAllCameras(all);
  EXPECT_EQ(all, (std::vector<Camera*>{overlay, main})) << "ties keep the enable order";

  Object::Destroy(main->gameObject());
  Step();
  EXPECT_EQ(Camera::main(), overlay);
  Object::Destroy(overlay->gameObject());
  Step();
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCamerasCount(), 0);
  // The vector still holds two pointers from the earlier call, so an empty result shows that the
  // call replaces old contents.
  Camera::GetAllCameras(all);
  EXPECT_TRUE(all.empty());
}

TEST_F(CameraTest, ScreenRayPicksTheColliderUnderThePoint) {
  Physics::ResetToDefaults();
  GameObject* target = GameObject::Create("Target");
  target->transform()->SetPosition({3, 1, 20});
  auto* box = target->AddComponent<BoxCollider>();
  box->size = {2, 2, 2};
  // No frame runs in this test, so the box's new position is handed to physics here, before the
  // raycasts.
  Physics::SyncTransforms();

  Camera* straight = MakeCamera("Straight");
  Camera* rig = MakeCamera("Rig", {0, 80, -50});
  rig->transform()->LookAt({0, 0, 16});
  for (Camera* camera : {straight, rig}) {
    SCOPED_TRACE(camera->gameObject()->name);
    const Vector3 onScreen = camera->WorldToScreenPoint(target->transform()->position());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(camera->ScreenPointToRay(onScreen), hit));
    EXPECT_EQ(hit.collider, box);
    // A corner of the 2-unit cube lies sqrt(3), about 1.73, from its centre, so every surface
    // point is within 1.8.
    EXPECT_LT(glm::distance(hit.point, target->transform()->position()), 1.8f)
        << "on the box's surface";
    EXPECT_FALSE(Physics::Raycast(camera->ScreenPointToRay(onScreen + Vector3(100, 0, 0))))
        << "beside the box";
  }
  const Ray ray = straight->ScreenPointToRay(straight->WorldToScreenPoint({3, 1, 20}));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  // The box is centred at z 20 with half depth 1. The ray from the origin crosses z 19 at x 2.85,
  // y 0.95, inside that face.
  EXPECT_NEAR(hit.point.z, 19, 1e-3f) << "the near face";
}

}  // namespace
