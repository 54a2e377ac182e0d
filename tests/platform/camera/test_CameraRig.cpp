// The brain and the follow body: which virtual camera drives the real one, damping, cuts,
// the lens, shakes, and the rig's fields from scene data.

#include <gtest/gtest.h>

#include <cmath>

#include "RigFixture.h"
#include "platform/assets/SceneManager.h"
#include "platform/camera/CameraImpulseSource.h"
#include "platform/scene/Time.h"

namespace {

// The target is never turned here, so its own space and the world's agree and the expected place
// is a plain sum: {-3, 4, 120} gives {-3, 84, 70}. One step per move must be enough, since nothing
// is damped.
TEST_F(RigTest, WithoutDampingTheCameraKeepsTheOffsetEveryFrame) {
  MakeVirtualCamera("Game", {0, 80, -50}, 0.0f);
  Step();
  ExpectNear(CameraPosition(), {0, 80, -50});
  for (const Vector3& place : {Vector3{10, 0, 0}, Vector3{-3, 4, 120}}) {
    target->SetPosition(place);
    Step();
    ExpectNear(CameraPosition(), place + Vector3{0, 80, -50});
  }
}

// The share of the gap left is 0.01^(time / damping), which depends on elapsed time and not on the
// number of steps, so the three frame rates must agree at both checkpoints.
TEST_F(RigTest, DampingClosesAStillGapExponentiallyAtAnyFrameRate) {
  // After one damping time 1% of the gap is left, after half of it 10%.
  const struct { float seconds, left; } checkpoints[] = {{0.5f, 0.1f}, {1.0f, 0.01f}};
  for (const int fps : {30, 60, 120}) {
    SCOPED_TRACE(fps);
    // Back to the origin before the new camera exists, because the previous round left the target
    // at x = 100 and the opening cut has to start from x = 0.
    target->SetPosition({0, 0, 0});
    VirtualCamera* vcam = MakeVirtualCamera("Game", {0, 0, -10}, 1.0f);
    Step();  // goes live with a cut
    target->SetPosition({100, 0, 0});
    float elapsed = 0.0f;
    for (const auto& c : checkpoints) {
      // Only the time since the last checkpoint is stepped: at 30 fps that is 15 frames to 0.5 s
      // and 15 more to 1 s. Rounding keeps a product just under a whole number from losing a
      // frame.
      const int frames = static_cast<int>(std::lround((c.seconds - elapsed) * fps));
      Step(frames, 1.0f / static_cast<float>(fps));
      elapsed = c.seconds;
      // The offset has no x part, so 100 minus the camera's x is the remaining gap: 10 at the
      // first checkpoint, 1 at the second.
      EXPECT_NEAR(100.0f - CameraPosition().x, 100.0f * c.left, 1e-2f) << c.seconds;
    }
    // Each round removes its camera, so the next one goes live as a new camera with a cut and
    // carries no lag over.
    Object::DestroyImmediate(vcam->gameObject());
  }
}

TEST_F(RigTest, DampingFollowsAMovingTargetAlikeAt30And120Fps) {
  const auto run = [this](int fps) {
    target->SetPosition({0, 0, 0});
    VirtualCamera* vcam = MakeVirtualCamera("Game", {0, 5, -10}, 0.4f);
    // A slower z than x and y makes the two axes lag by different amounts, on a straight path in x
    // and a swinging one in z.
    Body(vcam).zDamping = 1.5f;
    Step();
    const float dt = 1.0f / static_cast<float>(fps);
    // Two seconds at either rate: the last frame has t = 2, which puts the target at x = 40.
    for (int i = 0; i < 2 * fps; ++i) {
      const float t = static_cast<float>(i + 1) * dt;
      target->SetPosition({20.0f * t, 0, 10.0f * std::sin(3.0f * t)});
      Step(1, dt);
    }
    const Vector3 at = CameraPosition();
    Object::DestroyImmediate(vcam->gameObject());
    return at;
  };
  const Vector3 slow = run(30);
  const Vector3 fast = run(120);
  // The target's path is sampled more coarsely at 30 fps, so the two ends are close but not equal;
  // hence the wide tolerance.
  ExpectNear(slow, fast, 0.5f);
  EXPECT_GT(40.0f - slow.x, 1.0f) << "the camera lags behind a moving target";
}

TEST_F(RigTest, EachDampingActsOnItsOwnAxisOfTheTargetsSpace) {
  VirtualCamera* vcam = MakeVirtualCamera("Game", {0, 0, -10}, 0.0f);
  Body(vcam).yDamping = 5.0f;
  Body(vcam).angularDamping = 0.0f;
  Step();
  // The target turns 90° about the vertical: the offset swings behind it, x/z at once.
  target->SetEulerAngles({0, 90, 0});
  // Turned by 90°, the offset {0, 0, -10} points along -x, and with no damping on x, z or the
  // angle it gets there in one step. An undamped y would reach 10 as well, but a damping of 5 s
  // closes only about 1.5% of that in a 60 fps frame.
  target->SetPosition({0, 10, 0});
  Step();
  EXPECT_NEAR(CameraPosition().x, -10.0f, 1e-3f);
  EXPECT_NEAR(CameraPosition().z, 0.0f, 1e-3f);
  EXPECT_LT(CameraPosition().y, 1.0f) << "y is damped";

  // In world space the target's turn, still 90°, no longer carries the offset, so the camera
  // returns to -10 on z.
  Body(vcam).bindingMode = FollowBody::BindingMode::WorldSpace;
  Body(vcam).yDamping = 0.0f;
  Step();
  ExpectNear(CameraPosition(), {0, 10, -10});
}

TEST_F(RigTest, ACutSkipsTheDampingForOneUpdate) {
  VirtualCamera* vcam = MakeVirtualCamera("Game", {0, 0, -10}, 2.0f);
  Step();
  target->SetPosition({50, 0, 0});
  // The request lasts for the next update only. The second move is damped again: of its gap of 50,
  // a damping of 2 s closes about 2 units in one frame, well below the limit of 60.
  vcam->Cut();
  Step();
  ExpectNear(CameraPosition(), {50, 0, -10});
  target->SetPosition({100, 0, 0});
  Step();
  EXPECT_LT(CameraPosition().x, 60.0f) << "damped again after the cut";
}

TEST_F(RigTest, TheHighestPriorityDrivesTheCameraAndASwitchIsACut) {
  VirtualCamera* menu = MakeVirtualCamera("Menu", {0, 64, -50}, 3.0f, 10);
  VirtualCamera* level = MakeVirtualCamera("Level", {0, 80, -50}, 3.0f, 20);
  Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), level);
  ExpectNear(CameraPosition(), {0, 80, -50});

  // Moving the target before the switch tells a cut from a damped move: with a damping of 3 s only
  // a cut lands on z = 30 - 50 = -20 in a single step.
  target->SetPosition({0, 0, 30});
  level->enabled = false;
  Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), menu);
  ExpectNear(CameraPosition(), {0, 64, -20});

  // Equal priority: the one enabled last.
  level->priority = 10;
  level->enabled = true;
  Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), level);
  ExpectNear(CameraPosition(), {0, 80, -20});

  // Destroying the live camera must hand over to the remaining one, just as disabling it does.
  Object::DestroyImmediate(level->gameObject());
  Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), menu);
}

TEST_F(RigTest, TheBrainCopiesTheLens) {
  VirtualCamera* vcam = MakeVirtualCamera("Game", {0, 0, -10}, 0.0f);
  vcam->fieldOfView = 64.0f;
  vcam->nearClipPlane = 0.5f;
  vcam->farClipPlane = 220.0f;
  Step();
  EXPECT_FLOAT_EQ(camera->fieldOfView, 64.0f);
  EXPECT_FLOAT_EQ(camera->nearClipPlane, 0.5f);
  EXPECT_FLOAT_EQ(camera->farClipPlane, 220.0f);
  // Changed while the camera is already live, so the lens has to be copied on each update and not
  // only at a switch.
  vcam->farClipPlane = 2048.0f;
  Step();
  EXPECT_FLOAT_EQ(camera->farClipPlane, 2048.0f);
}

TEST_F(RigTest, AnImpulseShakesTheCameraAndDiesOutWithinItsDuration) {
  VirtualCamera* vcam = MakeVirtualCamera("Game", {0, 0, -10}, 0.0f);
  auto* source = vcam->gameObject()->AddComponent<CameraImpulseSource>();
  source->amplitude = 1.0f;
  source->frequency = 10.0f;
  source->duration = 0.5f;
  Step();
  // With no damping and a still target, any later distance from this place is the shake alone.
  const Vector3 rest = CameraPosition();

  source->GenerateImpulse();
  float early = 0.0f, late = 0.0f;
  for (int frame = 1; frame <= 40; ++frame) {
    Step();
    const float moved = glm::length(CameraPosition() - rest);
    // The bound is the length of a full amplitude on two perpendicular axes at once, plus a little
    // for rounding.
    EXPECT_LE(moved, 1.0f * std::sqrt(2.0f) + 1e-4f);
    if (frame <= 6) early = std::max(early, moved);
    if (frame >= 20 && frame < 30) late = std::max(late, moved);
    // At 60 fps the duration of 0.5 s is 30 frames, so frames 20 to 29 are its last third and from
    // frame 30 on the camera must be at rest.
    if (frame >= 30) {
      EXPECT_NEAR(moved, 0.0f, 1e-5f) << "frame " << frame;
    }
  }
  EXPECT_GT(early, 0.3f);
  EXPECT_LT(late, early * 0.3f) << "the shake fades";
  // The shake never moves the virtual camera.
  ExpectNear(vcam->transform()->position(), rest);
}

TEST_F(RigTest, SceneDataSetsTheRig) {
  LoadScene(R"({ "objects": [
    { "name": "Main", "components": [ { "type": "Camera" }, { "type": "CameraBrain" } ] },
    { "name": "Anchor", "transform": { "position": [0, 0, 30] },
      "components": [ { "type": "CameraTargetGroup" } ] },
    { "name": "Game", "components": [
      { "type": "VirtualCamera", "priority": 12, "fieldOfView": 50, "farClipPlane": 900,
        "follow": { "ref": "Anchor", "type": "Transform" },
        "lookAt": { "ref": "Anchor", "type": "Transform" } },
      { "type": "FollowBody", "bindingMode": "WorldSpace", "followOffset": [0, 80, -50],
        "xDamping": 0.5, "yDamping": 0.6, "zDamping": 0.7, "angularDamping": 0.8 },
      { "type": "GroupFramingAim", "trackedObjectOffset": [0, 0, 16], "screenY": 0.6,
        "framingSize": 0.9, "maxDollyIn": 5, "maxDollyOut": 6 },
      { "type": "CameraImpulseSource", "amplitude": 0.6, "frequency": 14, "duration": 0.35 }
    ] } ] })");
  VirtualCamera* vcam = VirtualCamera::Live();
  ASSERT_NE(vcam, nullptr);
  EXPECT_EQ(vcam->priority, 12);
  const auto& body = *vcam->GetComponent<FollowBody>();
  EXPECT_EQ(body.bindingMode, FollowBody::BindingMode::WorldSpace);
  EXPECT_FLOAT_EQ(body.angularDamping, 0.8f);
  EXPECT_FLOAT_EQ(vcam->GetComponent<GroupFramingAim>()->maxDollyOut, 6.0f);
  EXPECT_FLOAT_EQ(vcam->GetComponent<CameraImpulseSource>()->duration, 0.35f);
  Step();
  Camera* main = Camera::main();
  ASSERT_NE(main, nullptr);
  // The anchor's z of 30 plus the offset's -50. The damping values do not show, because the first
  // update is a cut.
  ExpectNear(main->transform()->position(), {0, 80, -20});
  EXPECT_FLOAT_EQ(main->fieldOfView, 50.0f);
  EXPECT_FLOAT_EQ(main->farClipPlane, 900.0f);
}

TEST_F(RigTest, ABrainWithoutACameraWarns) {
  // Must come before the component is added, since the expected warning is logged by then, before
  // any step.
  AllowProblems();
  GameObject::Create("Lonely")->AddComponent<CameraBrain>();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "CameraBrain on Lonely: no Camera"));
  MakeVirtualCamera("Game", {0, 0, -10}, 0.0f);
  // Nothing is checked afterwards: the step itself shows that a brain with no camera gets through
  // an update while a virtual camera is live.
  Step();
}

}  // namespace
