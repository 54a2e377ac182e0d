// Projection, the view matrices and the conversions between screen, viewport and world.

#include <gtest/gtest.h>

#include "CameraFixture.h"

namespace {

// The screen is 1000 by 500 here, so the aspect is 2. With a 60 degree vertical field of view the
// top edge rises tan 30 per unit of depth and the right edge runs out twice as far.
TEST_F(CameraTest, ScreenRaysFanOutByTheFieldOfView) {
  const float t = kTan30;
  struct Case {
    const char* what;
    Vector3 position, euler;
    Vector3 screen;
    Vector3 direction;  // expected, world space
  };
  // Directions are written with whatever length is handy and normalized at the check. A yaw of 90
  // turns forward to +X and right to -Z, which makes the right edge (1, 0, -2t). A pitch of 30
  // turns the centre ray to (0, -sin 30, cos 30), and the top edge, 30 degrees above that, comes
  // out level.
  const Case cases[] = {
      {"centre", {0, 0, 0}, {0, 0, 0}, {500, 250, 0}, {0, 0, 1}},
      {"top edge", {0, 0, 0}, {0, 0, 0}, {500, 500, 0}, {0, t, 1}},
      {"bottom edge", {0, 0, 0}, {0, 0, 0}, {500, 0, 0}, {0, -t, 1}},
      {"right edge", {0, 0, 0}, {0, 0, 0}, {1000, 250, 0}, {2 * t, 0, 1}},
      {"bottom-left corner, z ignored", {0, 0, 0}, {0, 0, 0}, {0, 0, 7}, {-2 * t, -t, 1}},
      {"turned: centre", {5, 1, 0}, {0, 90, 0}, {500, 250, 0}, {1, 0, 0}},
      {"turned: right edge", {5, 1, 0}, {0, 90, 0}, {1000, 250, 0}, {1, 0, -2 * t}},
      {"turned: top edge", {5, 1, 0}, {0, 90, 0}, {500, 500, 0}, {1, t, 0}},
      {"pitched down: centre", {0, 80, -50}, {30, 0, 0}, {500, 250, 0}, {0, -0.5f, 0.866025f}},
      {"pitched down: top edge level", {0, 80, -50}, {30, 0, 0}, {500, 500, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Camera* camera = MakeCamera("Camera", c.position, c.euler);
    const Ray ray = camera->ScreenPointToRay(c.screen);
    ExpectNear(ray.direction, glm::normalize(c.direction));
    // The origin is on the near plane, on the line from the camera through the point.
    const Vector3 fromEye = ray.origin - c.position;
    // The dot product measures depth along the view, not distance from the eye. A corner ray's
    // origin is farther from the eye than nearClipPlane, yet its depth must still equal it.
    EXPECT_NEAR(glm::dot(fromEye, camera->transform()->forward()), camera->nearClipPlane, 1e-4f);
    ExpectNear(glm::normalize(fromEye), ray.direction);
    Object::DestroyImmediate(camera->gameObject());
  }
}

TEST_F(CameraTest, TopEdgeTiltsByHalfOfAnyFieldOfView) {
  Camera* camera = MakeCamera("Camera");
  for (float fov : {20.0f, 60.0f, 90.0f}) {
    camera->fieldOfView = fov;
    // The middle of the top edge has no sideways part, so atan2(y, z) is the tilt alone: 45
    // degrees for a field of view of 90. The field is changed between calls with no refresh, so
    // each query has to read it anew.
    const Vector3 d = camera->ViewportPointToRay({0.5f, 1, 0}).direction;
    EXPECT_NEAR(glm::degrees(std::atan2(d.y, d.z)), fov / 2, 1e-3f) << fov;
  }
}

TEST_F(CameraTest, PointsRoundTripBetweenScreenAndWorld) {
  Camera* rig = MakeCamera("Rig", {0, 80, -50});
  rig->transform()->LookAt({0, 0, 16});
  Camera* side = MakeCamera("Side", {3, 2, 1}, {10, 135, 5});
  // This viewport covers x 500 to 1000 and y 125 to 375, so screen point (0, 0) becomes viewport
  // (-1, -0.5). Points outside the rect, or off the screen like (-200, 700), must convert without
  // clamping.
  side->rect = {0.5f, 0.25f, 0.5f, 0.5f};
  side->fieldOfView = 35;
  Camera* ortho = MakeCamera("Ortho", {0, 10, 0}, {90, 0, 0});
  ortho->orthographic = true;
  ortho->orthographicSize = 7;

  const Vector3 screenPoints[] = {
      {500, 250, 10}, {0, 0, 0.3f}, {1000, 500, 900}, {123, 456, 42}, {-200, 700, 5},
  };
  for (Camera* camera : {rig, side, ortho}) {
    SCOPED_TRACE(camera->gameObject()->name);
    for (const Vector3& s : screenPoints) {
      SCOPED_TRACE(testing::Message() << s.x << ", " << s.y << ", " << s.z);
      const Vector3 world = camera->ScreenToWorldPoint(s);
      // The tolerances grow with depth, because float error in the world position does: at z = 900
      // this one allows 0.11 pixels. The viewport tolerance below is much smaller because its unit
      // is a whole viewport side: 4e-5 of 500 pixels is 0.02 pixels.
      ExpectNear(camera->WorldToScreenPoint(world), s, 2e-2f + 1e-4f * s.z);
      const Vector3 viewport = camera->ScreenToViewportPoint(s);
      ExpectNear(camera->ViewportToWorldPoint(viewport), world, 1e-3f * (1 + s.z));
      ExpectNear(camera->WorldToViewportPoint(world), viewport, 4e-5f + 1e-6f * s.z);
    }
  }
}

TEST_F(CameraTest, WorldPointsLandWhereTheViewPutsThem) {
  Camera* camera = MakeCamera("Camera");
  const float t = kTan30;
  struct Case {
    Vector3 world;
    Vector3 screen;
  };
  // At depth 10 the view is 10t = 5.77 high and 11.55 wide on each side of its axis. In the last
  // row x = 3 is therefore 0.26 of the half width, which lands at 500 + 130 = 630.
  const Case cases[] = {
      {{0, 0, 10}, {500, 250, 10}},
      {{0, 10 * t, 10}, {500, 500, 10}},
      {{20 * t, -10 * t, 10}, {1000, 0, 10}},
      // z is the distance along the view, not from the eye.
      {{3, 0, 10}, {500 + 500 * 3 / (10 * t * 2), 250, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.world.x << ", " << c.world.y << ", " << c.world.z);
    ExpectNear(camera->WorldToScreenPoint(c.world), c.screen, 1e-2f);
  }

  // A viewport on the right half of the screen maps its centre to that half's centre.
  camera->rect = {0.5f, 0, 0.5f, 1};
  ExpectNear(camera->WorldToScreenPoint({0, 0, 10}), {750, 250, 10}, 1e-2f);
  // The viewport is now 500 by 500, so its aspect is 1 and its right edge has slope t, giving x =
  // sin 30 = 0.5. If the whole screen's aspect were still used, x would be about 0.76.
  EXPECT_NEAR(camera->ScreenPointToRay({1000, 250, 0}).direction.x,
              glm::normalize(Vector3(t, 0, 1)).x, 1e-4f)
      << "the half viewport is square";
}

TEST_F(CameraTest, ProjectionMapsTheViewToGlClipSpace) {
  for (bool orthographic : {false, true}) {
    SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
    Camera* camera = MakeCamera("Camera", {4, 5, 6}, {20, -70, 0});
    camera->orthographic = orthographic;
    camera->nearClipPlane = 0.5f;
    camera->farClipPlane = 200;
    // Vectors are multiplied on the right, so the world-to-camera matrix has to stand on the right
    // to be applied first.
    const Matrix4x4 viewProjection = camera->projectionMatrix() * camera->worldToCameraMatrix();
    const Transform* t = camera->transform();
    // Camera-space points (+Z ahead, +X right, +Y up) and where they must land in NDC.
    const auto halfHeight = [&](float z) {
      // An orthographic view is equally high at every depth, while a perspective one grows with z.
      // The table doubles this value for x because the aspect is 2.
      return orthographic ? camera->orthographicSize : z * kTan30;
    };
    struct Case {
      Vector3 local;
      Vector3 ndc;
    };
    // NAN marks a depth that is not checked. Only the near and far planes have an NDC depth that
    // is the same for both projections, -1 and 1.
    const Case cases[] = {
        {{0, 0, 0.5f}, {0, 0, -1}},
        {{0, 0, 200}, {0, 0, 1}},
        {{0, halfHeight(10), 10}, {0, 1, NAN}},
        {{2 * halfHeight(10), 0, 10}, {1, 0, NAN}},
        {{-2 * halfHeight(50), -halfHeight(50), 50}, {-1, -1, NAN}},
    };
    for (const Case& c : cases) {
      // The transform takes the local point to world space and the matrices bring it back, so the
      // two have to agree on which way the camera faces.
      const Vector4 clip = viewProjection * Vector4(t->TransformPoint(c.local), 1);
      // Stops here on failure, since the checks below divide by w.
      ASSERT_GT(clip.w, 0) << "points ahead have positive w";
      if (!orthographic) {
        // In perspective w carries the depth, which is what makes the division shrink distant
        // things.
        EXPECT_NEAR(clip.w, c.local.z, 1e-3f);
      }
      EXPECT_NEAR(clip.x / clip.w, c.ndc.x, 1e-4f);
      EXPECT_NEAR(clip.y / clip.w, c.ndc.y, 1e-4f);
      if (!std::isnan(c.ndc.z)) {
        EXPECT_NEAR(clip.z / clip.w, c.ndc.z, 1e-4f);
      }
    }
    const Matrix4x4 identity = camera->worldToCameraMatrix() * camera->cameraToWorldMatrix();
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        EXPECT_NEAR(identity[i][j], i == j ? 1.0f : 0.0f, 1e-5f);
    Object::DestroyImmediate(camera->gameObject());
  }
}

TEST_F(CameraTest, ScaleDoesNotDistortTheView) {
  Camera* camera = MakeCamera("Camera", {1, 2, 3});
  camera->transform()->SetLocalScale({2, 3, 4});
  // The point is 10 ahead of the camera. If the z scale of 4 entered the view matrix, its depth
  // would come out as 2.5.
  ExpectNear(camera->WorldToScreenPoint({1, 2, 13}), {500, 250, 10}, 1e-2f);
  // The origin is the near distance of 0.3 in front of z = 3. Scaled by 4 it would be at 4.2
  // instead.
  ExpectNear(camera->ScreenPointToRay({500, 250, 0}).origin, {1, 2, 3.3f});
}

TEST_F(CameraTest, AspectFollowsTheScreenUntilSet) {
  Camera* camera = MakeCamera("Camera");
  EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
  const auto rightEdgeSlope = [&] {
    const Vector3 d = camera->ViewportPointToRay({1, 0.5f, 0}).direction;
    return d.x / d.z;
  };
  // The vertical field of view stays fixed, so the aspect shows up only in how far the side edges
  // open.
  EXPECT_NEAR(rightEdgeSlope(), 2 * kTan30, 1e-4f);

  Screen::width = 1080;
  Screen::height = 1920;
  EXPECT_FLOAT_EQ(camera->aspect(), 1080.0f / 1920.0f);
  EXPECT_NEAR(rightEdgeSlope(), 1080.0f / 1920.0f * kTan30, 1e-4f) << "rays follow the screen";
  // Half of 1080 is 540, so the aspect is taken from the viewport's pixels, not from the whole
  // screen.
  camera->rect = {0, 0, 0.5f, 1};
  EXPECT_FLOAT_EQ(camera->aspect(), 540.0f / 1920.0f) << "the viewport's shape counts";

  camera->SetAspect(1.5f);
  // An aspect that was set must outlast a change of screen size.
  Screen::width = 500;
  EXPECT_FLOAT_EQ(camera->aspect(), 1.5f);
  EXPECT_NEAR(rightEdgeSlope(), 1.5f * kTan30, 1e-4f);
  camera->SetAspect(0.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "aspect"));
  log.Clear();
  EXPECT_FLOAT_EQ(camera->aspect(), 1.5f) << "a bad value is refused";
  camera->ResetAspect();
  // After the reset the current sizes count again, including the rect set above: half of 500 is
  // 250.
  EXPECT_FLOAT_EQ(camera->aspect(), 250.0f / 1920.0f);

  // A height of zero would make the ratio a division by zero, so the aspect falls back to 1 and
  // the rays stay finite.
  Screen::height = 0;
  EXPECT_FLOAT_EQ(camera->aspect(), 1.0f) << "no screen yet: still a usable projection";
  EXPECT_TRUE(std::isfinite(camera->ScreenPointToRay({10, 10, 0}).direction.x));
}

TEST_F(CameraTest, OrthographicRaysAreParallel) {
  // Looking straight down: screen up is world +Z, screen right world +X.
  Camera* camera = MakeCamera("Camera", {0, 10, 0}, {90, 0, 0});
  camera->orthographic = true;
  camera->orthographicSize = 5;
  struct Case {
    Vector3 screen;
    Vector3 origin;
  };
  // orthographicSize is half the view's height, so the top edge is 5 from the centre and, at
  // aspect 2, the right edge is 10. The height 9.7 is the camera's 10 less the near distance of
  // 0.3.
  const Case cases[] = {
      {{500, 250, 0}, {0, 9.7f, 0}},
      {{500, 500, 0}, {0, 9.7f, 5}},
      {{1000, 250, 0}, {10, 9.7f, 0}},
      {{0, 0, 0}, {-10, 9.7f, -5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << ", " << c.screen.y);
    const Ray ray = camera->ScreenPointToRay(c.screen);
    ExpectNear(ray.direction, {0, -1, 0});
    ExpectNear(ray.origin, c.origin);
  }
  // Depth is measured straight down from the camera, 10 - 4 = 6, and the sideways offset does not
  // count.
  EXPECT_NEAR(camera->WorldToScreenPoint({10, 4, -5}).z, 6, 1e-4f);
}

}  // namespace
