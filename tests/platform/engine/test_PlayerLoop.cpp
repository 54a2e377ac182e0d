// Frame timing, fixed steps and the seeded random generator.

#include "platform/scene/Behaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Random.h"
#include "platform/scene/Time.h"
#include "support/EngineFixture.h"

namespace {

// Counts the fixed and per-frame callbacks a component receives while Step feeds chosen frame
// times to the engine, then compares the counts with the Time values. Fixed steps follow scaled,
// capped time, while Update runs once per frame whatever the time does. The random tests need no
// scene: they seed the generator, replay it and check the ends of its ranges.
class StepCounter : public Behaviour {
 public:
  int fixed = 0;
  int frames = 0;
  bool fixedDeltaSeen = true;
  void FixedUpdate() override {
    ++fixed;
    // The flag can only go from true to false, so a single fixed step with another deltaTime is
    // remembered to the end.
    fixedDeltaSeen = fixedDeltaSeen && Time::deltaTime == Time::fixedDeltaTime;
  }
  void Update() override { ++frames; }
};

using PlayerLoopTest = EngineFixture;

TEST_F(PlayerLoopTest, FixedStepsFollowTimeAndLongStallsAreCut) {
  auto* c = GameObject::Create("C")->AddComponent<StepCounter>();
  Step(60, 1.0f / 60.0f);
  EXPECT_EQ(c->frames, 60);
  EXPECT_NEAR(c->fixed, 50, 1);  // 0.02 s steps in one second
  EXPECT_TRUE(c->fixedDeltaSeen);
  EXPECT_NEAR(Time::time, 1.0f, 1e-4f);
  EXPECT_EQ(Time::frameCount, 60);
  EXPECT_FLOAT_EQ(Time::deltaTime, 1.0f / 60.0f);

  const int before = c->fixed;
  Step(1, 5.0f);  // a five-second stall counts as a third of a second
  // A third of a second holds 16.7 steps of 0.02 s, so 16 or 17 run instead of the 250 that five
  // seconds would need.
  EXPECT_NEAR(c->fixed - before, 16, 1);
  EXPECT_NEAR(Time::time, 1.0f + 1.0f / 3.0f, 1e-3f);

  Time::timeScale = 0.0f;
  const float frozen = Time::time;
  Step(10);
  EXPECT_EQ(Time::time, frozen);
  // 60 + 1 + 10 frames: Update keeps running while time stands still.
  EXPECT_EQ(c->frames, 71);
}

TEST(RandomTest, SeededSequencesRepeatAndStayInRange) {
  Random::InitState(1234);
  std::vector<uint32_t> first;
  for (int i = 0; i < 16; ++i)
    first.push_back(Random::NextUInt());
  Random::InitState(1234);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(Random::NextUInt(), first[static_cast<size_t>(i)]);

  bool sawMin = false, sawMax = false;
  for (int i = 0; i < 10000; ++i) {
    const int v = Random::Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    sawMin = sawMin || v == -2;
    // The upper end is exclusive for integers, so 2 is the largest value of Range(-2, 3); the
    // float version may return its upper end.
    sawMax = sawMax || v == 2;
    const float f = Random::Range(0.5f, 1.5f);
    ASSERT_GE(f, 0.5f);
    ASSERT_LE(f, 1.5f);
  }
  EXPECT_TRUE(sawMin && sawMax);
  EXPECT_EQ(Random::Range(5, 5), 5);
  // An empty or reversed range returns its first argument.
  EXPECT_EQ(Random::Range(5, 2), 5);
}

}  // namespace
