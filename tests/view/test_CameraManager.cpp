// The game's camera rig on a small scene of its own: the device requests, screen shape and
// field of view, the offset requests, the hard cut with its delayed restore, the creative offsets,
// the lens distance, the extra cameras, the anchor's targets and objects that face the camera.

#include <gtest/gtest.h>

#include <cmath>

#include "core/SessionData.h"
#include "creative/CreativeTopMenu.h"
#include "platform/app/Application.h"
#include "platform/assets/SceneManager.h"
#include "platform/base/Screen.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraImpulseSource.h"
#include "platform/camera/CameraTargetGroup.h"
#include "platform/camera/FollowBody.h"
#include "platform/camera/GroupFramingAim.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "support/EngineFixture.h"
#include "view/CameraFollow.h"
#include "view/CameraManager.h"
#include "view/ObjectLook.h"

namespace {

// Builds a small camera rig from JSON and checks how the manager's requests end up in the
// position, lens and damping of the main camera. A request reaches the virtual camera first and
// the brain carries it to the real camera in a later frame, so tests step before they read main().
// Requested offsets, field of view, screen size and creative settings are static; CameraRig puts
// the screen size and creative settings back after each test. A frame is 1/60 s, which turns the
// step counts into times.
constexpr const char* kRig = R"({ "objects": [
  { "name": "SessionData", "components": [ { "type": "SessionData" } ] },
  { "name": "MainCamera", "components": [ { "type": "Camera" }, { "type": "CameraBrain" } ] },
  { "name": "CameraManager",
    "components": [ { "type": "CameraManager", "Cameras": [
      { "ref": "MainCamera" }, { "ref": "CameraManager/Overlay" }, { "ref": "CameraManager/UI" } ] } ],
    "children": [
      { "name": "GameCamera", "components": [
        { "type": "VirtualCamera", "follow": { "ref": "CameraFollow", "type": "Transform" },
          "lookAt": { "ref": "CameraFollow", "type": "Transform" } },
        { "type": "FollowBody", "followOffset": [0, 64, -50], "xDamping": 1, "yDamping": 2,
          "zDamping": 3, "angularDamping": 0.5 },
        { "type": "GroupFramingAim", "trackedObjectOffset": [0, 0, 16] },
        { "type": "CameraImpulseSource", "amplitude": 1, "frequency": 12, "duration": 0.3 } ] },
      { "name": "Overlay", "components": [ { "type": "Camera", "depth": 1 } ] },
      { "name": "UI", "components": [ { "type": "Camera", "depth": 2, "enabled": false } ] } ] },
  { "name": "CameraFollow", "components": [
    { "type": "CameraFollow", "targetGroup": { "ref": "CameraFollow" } },
    { "type": "CameraTargetGroup" } ] },
  { "name": "Sign", "transform": { "position": [10, 0, 20] },
    "components": [ { "type": "ObjectLook" } ] } ] })";

// Tests reach into the scene by position: Cameras[0], [1] and [2] are the main, overlay and UI
// cameras, and roots().back() is the Sign until another root is created. Keep that order when the
// JSON changes.
class CameraRig : public EngineFixture {
 protected:
  // Both platform values are set to something the manager does not ask for before the scene loads,
  // so the 60 and true checked later must come from the rig.
  CameraRig() {
    Application::SetTargetFrameRate(-1);
    Application::SetScreenNeverSleeps(false);
    LoadScene(kRig);
  }
  ~CameraRig() override {
    Screen::width = savedWidth_;
    Screen::height = savedHeight_;
    CreativeTopMenu::IsCreativeActive = false;
    CreativeTopMenu::CameraYoffset = CreativeTopMenu::CameraZoffset = 0.0f;
    CreativeTopMenu::CameraFOV = 0.0f;
  }
  CameraManager& manager() { return *CameraManager::Instance; }
  CameraFollow& follow() { return *CameraFollow::Instance; }
  FollowBody& body() { return *manager().cam_game_body; }
  GroupFramingAim& aim() { return *manager().cam_game_aim; }
  VirtualCamera& game() { return *manager().cam_game; }
  Camera& main() { return *manager().Cameras[0]; }
  std::array<float, 4> Damping() {
    return {body().xDamping, body().yDamping, body().zDamping, body().angularDamping};
  }

 private:
  // Member initialisers run before the constructor's body, so these hold the screen size from
  // before the scene loads.
  int savedWidth_ = Screen::width;
  int savedHeight_ = Screen::height;
};

TEST_F(CameraRig, CollectsTheRigAndKeepsTheScenesDamping) {
  EXPECT_EQ(manager().cam_main.get(), main().GetComponent<CameraBrain>());
  EXPECT_EQ(manager().cam_game->gameObject()->name, "GameCamera");
  EXPECT_TRUE(manager().impulse);
  EXPECT_EQ(CameraManager::thisTransform.get(), main().transform());
  EXPECT_EQ(manager().cam_game_values, (std::array<float, 4>{1, 2, 3, 0.5f}));
  Step(2);  // the brain places the camera after Update: CamPos is a frame behind
  EXPECT_EQ(manager().CameraPosition(), main().transform()->position());
}

TEST_F(CameraRig, AsksThePlatformForSixtyFramesAndAScreenThatNeverSleeps) {
  EXPECT_EQ(Application::targetFrameRate(), 60);
  EXPECT_TRUE(Application::screenNeverSleeps());
}

TEST_F(CameraRig, ScreenShapeSetsTheFieldOfViewAndTheTabletFlag) {
  // The field of view falls in a line over width / height, from 81 at 0.1 to 48 at 1: 1080 / 1920
  // = 0.5625 gives 81 - 33 * 0.4625 / 0.9 = 64.04. Below 0.1 it stays 81, as 50 x 1000 shows. The
  // tablet flag turns on somewhere between 0.7 and 0.75.
  const struct {
    int width, height;
    bool tablet;
    float fov;
  } cases[] = {{1080, 1920, false, 64.04f}, {1536, 2048, true, 57.17f}, {1000, 1000, true, 48.0f},
               {100, 1000, false, 81.0f},   {50, 1000, false, 81.0f},   {1400, 2000, false, 59.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    Screen::width = c.width;
    Screen::height = c.height;
    manager().UpdateCameraResolution();
    EXPECT_EQ(SessionData::data->isTabScreen, c.tablet);
    EXPECT_NEAR(CameraManager::standartFOV, c.fov, 0.01f);
    Step();
    EXPECT_NEAR(main().fieldOfView, c.fov, 0.01f);
  }
}

TEST_F(CameraRig, AnOffsetRequestedLastIsNotAppliedAgain) {
  // The requests start at (0, 0, 1) and (0, 0, 0): asking for them changes nothing.
  manager().SetFollowOffset({0, 0, 1});
  manager().SetLookOffset({0, 0, 0});
  EXPECT_EQ(body().followOffset, Vector3(0, 64, -50));
  EXPECT_EQ(aim().trackedObjectOffset, Vector3(0, 0, 16));

  manager().SetFollowOffset({0, 80, -50});
  manager().SetLookOffset({0, 0, 8});
  EXPECT_EQ(body().followOffset, Vector3(0, 80, -50));
  EXPECT_EQ(CameraManager::cur_offset_pos, Vector3(0, 80, -50));
  EXPECT_EQ(CameraManager::tar_offset_pos, Vector3(0, 80, -50));
  EXPECT_EQ(aim().trackedObjectOffset, Vector3(0, 0, 8));

  // The body is moved behind the manager's back. A request is compared with the last request and
  // not with the body, so repeating it does not pull the body back.
  body().followOffset = {1, 2, 3};
  manager().SetFollowOffset({0, 80, -50 + 1e-6f});
  EXPECT_EQ(body().followOffset, Vector3(1, 2, 3)) << "the same request, though the body moved";
}

TEST_F(CameraRig, AGradualOffsetChangeEasesIn) {
  manager().SetFollowOffset({0, 80, -50}, true, 2.0f);
  EXPECT_EQ(body().followOffset, Vector3(0, 64, -50));
  Step(30);  // half a second at speed 2: 1 - e^-1 of the way
  EXPECT_NEAR(body().followOffset.y, 64.0f + 16.0f * (1.0f - std::exp(-1.0f)), 0.05f);
  // 630 frames in, 16 * e^-21 is about 1e-8; the ease has to end on the request itself, not just
  // near it.
  Step(600);
  EXPECT_EQ(body().followOffset, Vector3(0, 80, -50));
  EXPECT_EQ(CameraManager::cur_offset_pos, Vector3(0, 80, -50));
}

TEST_F(CameraRig, AHardCutReachesTheNewPlaceAndTheDampingReturns) {
  Step();
  const Vector3 room{100, 0, 40};
  // The order matters: damping goes to zero, then the anchor and the offset move, and the restore
  // is asked for last. It acts after a delay, so the next frame still jumps all the way.
  manager().GameSceneSmooth(0.0f);
  follow().SetPosition(room);
  manager().SetFollowOffset({0, 80, -50});
  manager().RestoreGameSceneSmooth();
  EXPECT_EQ(Damping(), (std::array<float, 4>{0, 0, 0, 0}));
  Step();
  EXPECT_LT(glm::length(main().transform()->position() - (room + Vector3(0, 80, -50))), 1e-4f);
  // Five frames after the request the damping is still off, after seven (0.117 s) it is back, so
  // the delay lies between the two.
  Step(4);  // 0.083 s
  EXPECT_EQ(Damping(), (std::array<float, 4>{0, 0, 0, 0}));
  Step(2);
  EXPECT_EQ(Damping(), (std::array<float, 4>{1, 2, 3, 0.5f}));

  // Without damping the camera would follow the full 50 along x within one frame.
  follow().SetPosition(room + Vector3(50, 0, 0));
  Step();
  EXPECT_LT(main().transform()->position().x, room.x + 10.0f) << "damped again";
}

TEST_F(CameraRig, TheCreativeMenuAddsItsOffsetsEveryFrame) {
  manager().SetFollowOffset({2, 80, -50});
  CreativeTopMenu::IsCreativeActive = true;
  CreativeTopMenu::CameraYoffset = 5.0f;
  CreativeTopMenu::CameraZoffset = -4.0f;
  // The sums start from the requested offset, y = 80 + 5 and z = -50 - 4, and not from the body's
  // present values; otherwise the menu's offsets would pile up frame by frame.
  Step();
  EXPECT_EQ(body().followOffset, Vector3(2, 85, -54));
  body().followOffset = {7, 0, 0};
  Step();
  EXPECT_EQ(body().followOffset, Vector3(7, 85, -54)) << "x stays, y and z are rewritten";
  EXPECT_EQ(CameraManager::tar_offset_pos, Vector3(2, 80, -50));

  CreativeTopMenu::IsCreativeActive = false;
  Step(3);
  EXPECT_EQ(body().followOffset, Vector3(7, 85, -54)) << "left as last written";
  manager().SetFollowOffset({2, 80, -50});
  EXPECT_EQ(body().followOffset, Vector3(7, 85, -54)) << "the same request";
  // Switching the menu off does not clear its offsets; it takes a request that differs from the
  // last one.
  manager().SetFollowOffset({0, 64, -50});
  EXPECT_EQ(body().followOffset, Vector3(0, 64, -50));

  CreativeTopMenu::CameraFOV = 10.0f;
  // The menu is off by now, yet its field of view is still added: this refresh does not depend on
  // IsCreativeActive.
  manager().CreativeAppRefreshFOV();
  EXPECT_FLOAT_EQ(game().fieldOfView, CameraManager::standartFOV + 10.0f);
}

TEST_F(CameraRig, TheLensDistanceReachesTheCamera) {
  for (const float distance : {220.0f, 2048.0f}) {
    manager().SetDistance(distance);
    Step();
    EXPECT_FLOAT_EQ(main().farClipPlane, distance);
  }
}

TEST_F(CameraRig, TheUIViewSwapsTheCamerasAndAShakePasses) {
  Camera& overlay = *manager().Cameras[1];
  Camera& ui = *manager().Cameras[2];
  for (const bool active : {true, false}) {
    manager().UICameraView(active);
    EXPECT_EQ(bool(main().enabled), !active);
    EXPECT_EQ(bool(overlay.enabled), !active);
    EXPECT_EQ(bool(ui.enabled), active);
  }

  Step();
  const Vector3 rest = main().transform()->position();
  manager().CameraShake();
  Step();
  EXPECT_GT(glm::length(main().transform()->position() - rest), 0.1f);
  // The rig's impulse lasts 0.3 s, or 18 frames, so after 1 + 20 frames it is over and the camera
  // must be back with no drift.
  Step(20);
  EXPECT_EQ(main().transform()->position(), rest);
}

TEST_F(CameraRig, RemoveTargetsTakesBackOnlyWhatTheAnchorAdded) {
  CameraTargetGroup& group = *follow().targetGroup;
  Transform* other = GameObject::Create("Other")->transform();
  group.AddMember(other, 1.0f, 5.0f);
  Transform* a = GameObject::Create("A")->transform();
  Transform* b = GameObject::Create("B")->transform();
  // AddTarget() takes the radius before the weight, 24 and 1.1 here; both default to 1.
  follow().AddTarget(a, 24.0f, 1.1f);
  follow().AddTarget(b);
  ASSERT_EQ(group.targets.size(), 3u);
  EXPECT_FLOAT_EQ(group.targets[1].weight, 1.1f);
  EXPECT_FLOAT_EQ(group.targets[1].radius, 24.0f);
  EXPECT_FLOAT_EQ(group.targets[2].weight, 1.0f);
  EXPECT_FLOAT_EQ(group.targets[2].radius, 1.0f);

  follow().RemoveTargets();
  ASSERT_EQ(group.targets.size(), 1u);
  EXPECT_EQ(group.targets[0].target, other);
  EXPECT_TRUE(follow().cur_targets.empty());

  // Targets destroyed with their level before the next RemoveTargets.
  follow().AddTarget(GameObject::Create("C")->transform());
  // The newest root comes last, so this destroys C while the anchor still lists it.
  // RemoveTargets() has to cope with the dead entry and leave the group's other member alone.
  Object::DestroyImmediate(SceneManager::GetActiveScene()->roots().back()->gameObject());
  follow().RemoveTargets();
  ASSERT_EQ(group.targets.size(), 1u);
  EXPECT_EQ(group.targets[0].target, other);
}

TEST_F(CameraRig, ObjectLookFacesTheCamera) {
  // By the second frame CamPos has caught up with the resting camera, so the direction worked out
  // below is the one the sign used; 0.9999 allows less than one degree between them.
  Step(2);
  Transform* sign = SceneManager::GetActiveScene()->roots().back();
  const Vector3 toCamera = glm::normalize(manager().CamPos - sign->position());
  EXPECT_GT(glm::dot(sign->forward(), toCamera), 0.9999f);
}

using CameraManagerSetup = EngineFixture;

// Uses the plain engine fixture and a manager without cameras, anchor or session data. Nothing is
// checked after the calls: the test passes if they and three frames of updates get through.
TEST_F(CameraManagerSetup, AMissingRigWarnsAndEveryCallIsSafe) {
  AllowProblems();
  LoadScene(R"({ "objects": [ { "name": "CameraManager",
    "components": [ { "type": "CameraManager" } ] } ] })");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Cameras has no main camera"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no virtual camera"));
  CameraManager& m = *CameraManager::Instance;
  m.GameSceneSmooth(0);
  m.SetFollowOffset({1, 2, 3});
  m.SetDistance(10);
  m.CameraShake();
  m.UICameraView(true);
  Step(3);
}

}  // namespace
