// Animating allocates nothing in the steady frame: bindings, target tables, event receivers and
// scratch lists are prepared when an animator binds. This program counts every allocation.

#include <gtest/gtest.h>

#include "support/AllocationCounter.h"

#include <vector>

#include "AnimFixture.h"
#include "platform/scene/PlayerLoop.h"

// The standard library's temporary buffers (stable_sort) use the nothrow forms.

namespace {

using AnimatorSteadyFrame = AnimTest;

TEST_F(AnimatorSteadyFrame, AllocatesNothing) {
  Clip("S/wave", R"({ "loop": true, "curves": [
      { "path": "Child", "type": "AnimProbe", "field": "level", "keys": [[0, 0], [0.5, 1, 0, 0], [1, 0]] },
      { "path": "Child", "type": "AnimProbe", "field": "lit", "keys": [[0, 0, 0, "inf"], [0.5, 1]] },
      { "path": "Child", "type": "AnimProbe", "field": "tint.g", "keys": [[0, 0], [1, 1]] },
      { "path": "", "type": "Transform", "field": "localPosition.y", "keys": [[0, 0], [1, 3]] },
      { "path": "", "type": "Transform", "field": "localEulerAngles.y", "keys": [[0, 0], [1, 360]] } ],
      "events": [ { "time": 0, "function": "Tally", "arg": 1 }, { "time": 0.5, "function": "Tally", "arg": 2 } ] })");
  // Flash writes count and localScale.x, which wave leaves alone, so each switch between the two
  // states changes the set of driven fields inside the measured frames.
  Clip("S/flash", R"({ "length": 0.3, "curves": [
      { "path": "Child", "type": "AnimProbe", "field": "count", "keys": [[0, 0], [0.3, 9]] },
      { "path": "", "type": "Transform", "field": "localScale.x", "keys": [[0, 1], [0.3, 2]] } ] })");
  // The trigger reaches flash from any state, and exitTime 1 brings it back to wave when the clip
  // has run its 0.3 s. The second layer plays wave at half weight over the same fields, so mixing
  // of layers is measured too.
  Controller(
      "S/c",
      R"({ "parameters": [ { "name": "flash", "type": "trigger" }, { "name": "rate", "type": "float" } ],
      "layers": [ { "states": [ { "name": "wave", "clip": "S/wave" }, { "name": "flash", "clip": "S/flash" } ],
        "transitions": [ { "from": "any", "to": "flash", "conditions": [ { "param": "flash", "mode": "if" } ] },
                         { "from": "flash", "to": "wave", "hasExitTime": true, "exitTime": 1 } ] },
        { "weight": 0.5, "states": [ { "name": "wave", "clip": "S/wave" } ] } ] })");
  std::string objects;
  for (int i = 0; i < 200; ++i) {
    // JSON takes no trailing comma, so each object but the first puts one in front of itself.
    objects +=
        std::string(i == 0 ? "" : ",") + R"({ "name": "A)" + std::to_string(i) +
        R"(", "components": [ { "type": "Animator", "controller": "S/c" }, { "type": "EventProbe" } ],
                   "children": [ { "name": "Child", "components": [ { "type": "AnimProbe" } ] } ] })";
  }
  LoadScene(R"({ "objects": [ )" + objects + " ] }");
  std::vector<Animator*> animators;
  for (int i = 0; i < 200; ++i)
    animators.push_back(AnimatorAt("A" + std::to_string(i)));
  // The names and the hash are made before the count starts, so making them is not part of the
  // result.
  const std::string flash = "flash";
  const std::string rate = "rate";
  const int waveHash = Animator::StringToHash("wave");
  // These frames run before the baseline is read, so whatever the first frames allocate stays out
  // of the difference.
  Step(10);

  const long tallied = EventProbe::tally;
  const long before = AllocationCount();
  // A counter that was not hooked in would stay at 0 and let the zero difference below pass
  // without proving anything.
  ASSERT_GT(before, 1000) << "the counter sees the engine's allocations";
  for (int frame = 0; frame < 120; ++frame) {
    // With 120 frames and 200 animators the index equals the frame number, so A0 to A119 each get
    // one turn.
    Animator* a = animators[frame % animators.size()];
    if (frame % 7 == 0) a->SetTrigger(flash);
    // Triggers fall on multiples of 7 and jumps on multiples of 11, so frames 0 and 77 do both to
    // the same animator.
    if (frame % 11 == 0) a->Play(waveHash, 0, 0.25f);
    a->SetFloat(rate, static_cast<float>(frame));
    Step();
  }
  EXPECT_EQ(AllocationCount() - before, 0);
  EXPECT_GT(EventProbe::tally, tallied) << "events fired in the measured frames";
  EXPECT_GT(ProbeAt("A0/Child")->level, 0.0f);
  // A0 got its trigger and its jump in frame 0, so by now it must have settled in wave again.
  EXPECT_EQ(animators[0]->GetCurrentStateName(0), "wave");
}

}  // namespace
