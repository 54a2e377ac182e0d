// The target group and the group-framing aim: the weighted centre and bounding sphere, where
// the tracked point sits on the screen, and moving along the view to frame the group.

#include <gtest/gtest.h>

#include <cmath>

#include "RigFixture.h"
#include "platform/camera/CameraTargetGroup.h"

namespace {

// The camera follows the fixture's still target but looks at the group. Adding members therefore
// turns the view and never moves the body's place at (0, 80, -50), which leaves the dolly as the
// only cause of movement.
class GroupFraming : public RigTest {
 protected:
  GroupFraming() {
    group = GameObject::Create("Group")->AddComponent<CameraTargetGroup>();
    vcam = MakeVirtualCamera("Game", {0, 80, -50}, 0.0f);
    vcam->lookAt = group->transform();
    aim = vcam->gameObject()->AddComponent<GroupFramingAim>();
  }
  Transform* Member(const Vector3& position, float weight, float radius) {
    Transform* t = GameObject::Create("Member")->transform();
    t->SetPosition(position);
    group->AddMember(t, weight, radius);
    return t;
  }
  float Distance() const {
    // Measured from the real camera, so it is current only after a Step().
    return glm::length(group->Center() + aim->trackedObjectOffset - CameraPosition());
  }
  // tan of half the narrower view angle: the width's on a portrait screen.
  float TanHalfNarrow() const {
    // fieldOfView is the vertical angle. Multiplying its half tangent by the aspect, 1080 / 1920 =
    // 0.5625, gives the horizontal one.
    return std::tan(glm::radians(camera->fieldOfView) * 0.5f) * camera->aspect();
  }

  CameraTargetGroup* group = nullptr;
  VirtualCamera* vcam = nullptr;
  GroupFramingAim* aim = nullptr;
};

TEST_F(GroupFraming, CentreIsTheWeightedAverageOfTheMembersThatCount) {
  EXPECT_TRUE(group->IsEmpty());
  group->transform()->SetPosition({1, 2, 3});
  // An empty group stands at its own transform.
  ExpectNear(group->Center(), {1, 2, 3});
  EXPECT_FLOAT_EQ(group->Radius(), 0.0f);

  Member({0, 0, 0}, 1.0f, 2.0f);
  Transform* heavy = Member({40, 0, 0}, 3.0f, 4.0f);
  Member({0, 0, 500}, 0.0f, 1.0f);  // no weight
  Member({0, 500, 0}, 1.0f, 1.0f)->gameObject()->SetActive(false);
  EXPECT_FALSE(group->IsEmpty());
  // (1 × 0 + 3 × 40) / 4 = 30. The weightless and the inactive member would pull z or y away from
  // 0 if they counted.
  ExpectNear(group->Center(), {30, 0, 0});
  // The radius is the farthest reach of a member's sphere from the centre: 30 + 2 = 32 for the
  // light one against 10 + 4 = 14 for the heavy one.
  EXPECT_FLOAT_EQ(group->Radius(), 32.0f) << "the light member, 30 away, with its radius 2";

  group->AddMember(heavy, 10.0f, 10.0f);
  // Members that do not count towards the centre still stay in the list, hence 4.
  EXPECT_EQ(group->targets.size(), 4u) << "a member is added once";
  group->RemoveMember(heavy);
  EXPECT_EQ(group->FindMember(heavy), -1);
  ExpectNear(group->Center(), {0, 0, 0});
}

TEST_F(GroupFraming, TheTrackedPointSitsAtScreenYOnTheCentreLine) {
  Member({0, 0, 10}, 1.0f, 1.0f);
  // The unequal weights put the centre at z = 76 / 2.1, about 36.2, so a plain midpoint of 35
  // would miss the point.
  Member({0, 0, 60}, 1.1f, 1.0f);
  aim->trackedObjectOffset = {0, 0, 16};
  for (const float screenY : {0.5f, 0.62f, 0.3f}) {
    SCOPED_TRACE(screenY);
    aim->screenY = screenY;
    Step();
    const Vector3 point = group->Center() + aim->trackedObjectOffset;
    const Vector3 seen = camera->WorldToViewportPoint(point);
    EXPECT_NEAR(seen.x, 0.5f, 1e-4f);
    EXPECT_NEAR(seen.y, screenY, 1e-4f);
    EXPECT_NEAR(camera->transform()->eulerAngles().z, 0.0f, 1e-3f) << "no roll";
  }
  // No framing limits: the body's place.
  ExpectNear(CameraPosition(), {0, 80, -50});
}

TEST_F(GroupFraming, TheCameraMovesAlongTheViewToFrameTheGroupWithinItsLimits) {
  Member({0, 0, 40}, 1.0f, 30.0f);
  aim->framingSize = 1.0f;
  Step();
  // Read before the limits are opened below, so this is the distance the body alone gives:
  // sqrt(80² + 90²), about 120.4.
  const float bodyDistance = Distance();       // about 120
  // At this distance a sphere of radius 30 fills the narrower side of the view. A framingSize of
  // 0.5 asks for half of that and doubles the distance to about 185.
  const float fits = 30.0f / TanHalfNarrow();  // about 92
  const struct {
    float framingSize, maxIn, maxOut, distance;
  } cases[] = {
      {1.0f, 100.0f, 100.0f, fits},
      {0.5f, 100.0f, 100.0f, fits * 2.0f},
      {1.0f, 5.0f, 100.0f, bodyDistance - 5.0f},
      {0.5f, 100.0f, 10.0f, bodyDistance + 10.0f},
      {1.0f, 0.0f, 0.0f, bodyDistance},
  };
  // Wide limits let the camera reach the wanted distance. Tight ones stop it early: coming in
  // needs about 28 units but 5 are allowed, which leaves 115.4.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.framingSize);
    aim->framingSize = c.framingSize;
    aim->maxDollyIn = c.maxIn;
    aim->maxDollyOut = c.maxOut;
    // The dolly must start from the body's place each frame. If it built on the last result, a
    // limit of 5 would become 10 on the second step.
    for (int i = 0; i < 3; ++i) {
      Step();
      EXPECT_NEAR(Distance(), c.distance, 1e-2f) << "steady, frame " << i;
    }
    EXPECT_NEAR(camera->WorldToViewportPoint(group->Center()).y, 0.5f, 1e-4f);
  }
}

}  // namespace
