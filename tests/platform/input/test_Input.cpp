// Touch phases advance one step per frame and hold still during it; quick taps count up;
// the pointer (the finger that went down first) emulates mouse button 0.

#include <string>
#include <vector>

#include "InputFixture.h"

namespace {

// Scripts finger actions on a fake backend, runs frames and reads the results back from the static
// Input state. An action only takes effect when the next Frame starts, so a test acts, runs a
// frame and then checks. A finger shows one phase per frame, and what does not fit is carried over
// to later frames. Mouse button 0 and mousePosition follow a single finger, the pointer, through
// the same steps.
class InputTest : public InputFixture {
 protected:
  // The phase of finger `finger` this frame: B M S E C, or '-' when it has no touch.
  static char PhaseOf(int finger) {
    for (int i = 0; i < Input::touchCount; ++i) {
      const Touch t = Input::GetTouch(i);
      // The phase's number picks the letter, so the string must keep the order of the enum: began,
      // moved, stationary, ended, canceled.
      if (t.fingerId == finger) return "BMSEC"[static_cast<int>(t.phase)];
    }
    return '-';
  }
};

TEST_F(InputTest, PressMoveHoldReleaseReportsEachFrameOnce) {
  script->Press({100, 200});
  EXPECT_EQ(Input::touchCount, 0) << "nothing changes before the frame starts";
  Frame();
  ASSERT_EQ(Input::touchCount, 1);
  Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.fingerId, 0);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  EXPECT_EQ(t.position, Vector2(100, 200));
  EXPECT_EQ(t.deltaPosition, Vector2(0, 0));
  EXPECT_EQ(t.tapCount, 1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButton(1));
  EXPECT_EQ(Input::mousePosition, Vector3(100, 200, 0));

  script->Move({130, 260});
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began) << "a move waits for the next frame";
  Frame();
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Moved);
  EXPECT_EQ(t.deltaPosition, Vector2(30, 60));
  EXPECT_FLOAT_EQ(t.deltaTime, 1.0f / 60.0f);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition, Vector3(130, 260, 0));

  Frame(2);
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Stationary);
  EXPECT_EQ(t.deltaPosition, Vector2(0, 0));

  script->Release();
  Frame();
  // A lifted finger stays in the list for one more frame so that its end can be seen, although the
  // mouse button already reads as up.
  ASSERT_EQ(Input::touchCount, 1);
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Ended);
  EXPECT_EQ(t.position, Vector2(130, 260));
  // Two stationary frames and the release frame have passed since the finger moved.
  EXPECT_FLOAT_EQ(t.deltaTime, 3.0f / 60.0f) << "since the last move";
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));

  Frame();
  EXPECT_EQ(Input::touchCount, 0);
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition, Vector3(130, 260, 0)) << "the pointer stays where it lifted";
}

// Per frame: what the script does before it (P press, M move by 10 px, R release), then the
// phase finger 0 shows in it.
struct PhaseCase {
  const char* name;
  // One string per frame, with one letter per action; an empty string is a frame in which the
  // script does nothing.
  std::vector<std::string> actions;
  // One letter per frame, so it must be as long as actions.
  std::string phases;
};

TEST_F(InputTest, EveryPressAndReleaseShowsEvenWithinOneFrame) {
  // In "two taps in one frame" all four actions come before frame one, but B, E, B and E show in
  // four successive frames. Moves are not spread out like that: "MM" gives a single M.
  const PhaseCase cases[] = {
      {"hold and move", {"P", "", "M", "MM", "", "R", ""}, "BSMMSE-"},
      {"press and release in one frame", {"PR", "", ""}, "BE-"},
      {"press, move and release in one frame", {"PMR", "", ""}, "BE-"},
      {"lift and press again in one frame", {"P", "RP", "", "", "R", ""}, "BEBSE-"},
      {"two taps in one frame", {"PRPR", "", "", ""}, "BEBE"},
      {"release and move with nothing held", {"R", "M", ""}, "---"},
      {"a second press only moves", {"P", "P", ""}, "BSS"},
  };
  for (const PhaseCase& c : cases) {
    // Each case gets a new backend, so no touch carries over from the case before. From here on
    // script no longer points to the installed backend, which is why the loop works through s.
    Input::SetBackend(std::make_unique<ScriptedInput>());
    auto* s = Input::GetBackend<ScriptedInput>();
    Vector2 at{100, 100};
    std::string seen;
    for (const std::string& frame : c.actions) {
      for (char op : frame) {
        if (op == 'P') s->Press(at);
        // at is advanced before it is passed, and it keeps its value from frame to frame, so each
        // M is a real move of 10 px.
        if (op == 'M') s->Move(at += Vector2(10, 0));
        if (op == 'R') s->Release();
      }
      Frame();
      seen += PhaseOf(0);
    }
    EXPECT_EQ(seen, c.phases) << c.name;
  }
}

TEST_F(InputTest, PointerIsTheFirstFingerDownAndOtherFingersKeepTheirOwnPhases) {
  script->Press({100, 100}, 0);
  Frame();
  script->Press({500, 500}, 3);
  Frame();
  ASSERT_EQ(Input::touchCount, 2);
  EXPECT_EQ(PhaseOf(0), 'S');
  EXPECT_EQ(PhaseOf(3), 'B');
  EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "a second finger is not a second click";
  EXPECT_EQ(Input::mousePosition, Vector3(100, 100, 0));

  script->Release(0);
  // Finger 3 moves in the same frame in which finger 0 lifts, and each reports its own phase.
  script->Move({520, 500}, 3);
  Frame();
  EXPECT_EQ(PhaseOf(0), 'E');
  EXPECT_EQ(PhaseOf(3), 'M');
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Frame();
  ASSERT_EQ(Input::touchCount, 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_FALSE(Input::GetMouseButton(0)) << "the remaining finger does not become the pointer";

  script->Release(3);
  // The first frame shows the end of finger 3 and the second clears it, so no touch is left.
  Frame(2);
  script->Press({700, 700}, 3);
  Frame();
  // With no finger down, the next one to press becomes the pointer, whatever its id.
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition, Vector3(700, 700, 0));
}

TEST_F(InputTest, QuickTapsCloseTogetherCountUp) {
  // Screen 1080 x 1920: taps count on within 54 px and half a second.
  struct TapCase {
    const char* name;
    int framesBetween;
    Vector2 second;
    int expected;
  };
  // The second points lie 10, 200 and 0 px from the first. With the two frames of the first tap, 6
  // frames between make about 0.13 s, while 60 make more than a second.
  const TapCase cases[] = {
      {"double tap", 6, {110, 100}, 2},
      {"too far", 6, {300, 100}, 1},
      {"too late", 60, {100, 100}, 1},
  };
  for (const TapCase& c : cases) {
    Input::SetBackend(std::make_unique<ScriptedInput>());
    auto* s = Input::GetBackend<ScriptedInput>();
    s->Press({100, 100});
    s->Release();
    // Press and release were given together, so the tap needs one frame for its start and one for
    // its end.
    Frame(2);
    Frame(c.framesBetween);
    s->Press(c.second);
    Frame();
    ASSERT_EQ(Input::touchCount, 1) << c.name;
    EXPECT_EQ(Input::GetTouch(0).tapCount, c.expected) << c.name;
    s->Release();
    Frame(2);
    s->Press(c.second);
    Frame();
    // The third tap follows closely at the same place, so it adds one to whatever the second had.
    // After a broken series counting starts again from the latest tap: 1, then 2.
    EXPECT_EQ(Input::GetTouch(0).tapCount, c.expected + 1) << c.name << ", then once more";
  }
}

TEST_F(InputTest, OutOfRangeIndexOrFingerWarns) {
  AllowProblems();
  // With no touches even index 0 is out of range; the call warns and returns a touch marked as
  // canceled.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "GetTouch: index 0 out of range"));
  // Finger ids start at zero, so kMaxTouches, which is 10, is the first one too high. The press is
  // dropped and no touch appears.
  script->Press({500, 500}, Input::kMaxTouches);
  Frame();
  EXPECT_EQ(Input::touchCount, 0);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "finger 10 out of range"));
}

}  // namespace
