// The pusher plate: strokes between 0 and 27.5 that ease out, and the body that follows them.

#include <algorithm>
#include <cmath>
#include <vector>

#include "level/PusherMove.h"
#include "platform/assets/SceneManager.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "support/EngineFixture.h"

namespace {

// Reads where the plate's body stands at every physics step.
class StepWatch : public Behaviour {
 public:
  Rigidbody* body = nullptr;
  std::vector<float> z;
  void FixedUpdate() override { z.push_back(body->position().z); }
};

class Pusher : public EngineFixture {
 protected:
  void SetUp() override {
    LoadScene(R"({ "objects": [ { "name": "Plate", "transform": { "position": [3, 2, 0] },
      "components": [ { "type": "Rigidbody", "isKinematic": true, "useGravity": false },
                      { "type": "BoxCollider", "size": [10, 1, 4] },
                      { "type": "PusherMove", "position": [3, 2, 0] } ] } ] })");
    plate = SceneManager::GetActiveScene()->Find("Plate")->GetComponent<PusherMove>();
    ASSERT_NE(plate, nullptr);
  }
  PusherMove* plate = nullptr;
};

TEST_F(Pusher, IdleUntilBegunThenFirstStrokeEasesOutToTheFrontAndTurns) {
  Step(30);
  EXPECT_FALSE(plate->enabled);
  EXPECT_EQ(plate->cur_pos, 0.0f);

  plate->BeginPusher();
  std::vector<float> steps;
  float last = plate->cur_pos;
  for (int frame = 0; frame < 600 && (frame == 0 || !plate->newDirection); ++frame) {
    Step();
    ASSERT_FLOAT_EQ(plate->tar_pos, 27.5f);
    ASSERT_TRUE(plate->moveFrw);
    ASSERT_GT(plate->cur_pos, last);
    ASSERT_LE(plate->cur_pos, 27.5f);
    steps.push_back(plate->cur_pos - last);
    last = plate->cur_pos;
  }
  ASSERT_TRUE(plate->newDirection) << "the stroke never ended";
  EXPECT_LT(std::fabs(plate->cur_pos - 27.5f), 0.1f);
  // Eases out: the last frames of the stroke move far less than the fastest one did.
  float fastest = 0;
  for (float s : steps)
    fastest = std::max(fastest, s);
  EXPECT_LT(steps.back(), fastest * 0.25f);

  // The body was moved there by physics move requests, keeping the scene's x and y.
  const Vector3 body = plate->rb->position();
  EXPECT_FLOAT_EQ(body.x, 3.0f);
  EXPECT_FLOAT_EQ(body.y, 2.0f);
  EXPECT_GT(body.z, 25.0f);

  Step();
  EXPECT_FLOAT_EQ(plate->tar_pos, 0.0f);
  EXPECT_FALSE(plate->moveFrw);
  EXPECT_LT(plate->cur_pos, last);
}

// On a slow device several physics steps follow each frame. The frame's travel is shared out
// over them: put into the first step alone it would move the plate at several times its speed
// and fling the things it touches.
TEST_F(Pusher, ASlowFramesTravelIsSharedOutOverItsSteps) {
  auto* watch = GameObject::Create("Watch")->AddComponent<StepWatch>();
  watch->body = plate->rb.get();
  plate->BeginPusher();
  const float frame = 1.0f / 9.0f;
  Step(6, frame);
  for (int f = 0; f < 4; ++f) {
    watch->z.clear();
    const float from = plate->rb->position().z;
    Step(1, frame);
    ASSERT_GE(watch->z.size(), 5u);
    const float travel = plate->rb->position().z - from;
    ASSERT_GT(std::fabs(travel), 0.5f) << "the plate should be mid-stroke";
    float largest = std::fabs(watch->z.front() - from);
    for (size_t i = 1; i < watch->z.size(); ++i)
      largest = std::max(largest, std::fabs(watch->z[i] - watch->z[i - 1]));
    EXPECT_LT(largest, std::fabs(travel) * 0.4f) << "frame " << f;
  }
}

TEST_F(Pusher, PauseHoldsThePlateWhereItIs) {
  plate->BeginPusher();
  Step(20);
  plate->PausePusher();
  const float at = plate->cur_pos;
  Step(30);
  EXPECT_FALSE(plate->enabled);
  EXPECT_EQ(plate->cur_pos, at);
  EXPECT_NEAR(plate->rb->position().z, at, 1.0f);
}

}  // namespace
