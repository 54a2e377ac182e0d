// Script files: timed actions replay on the frame their time comes at any frame length, and a
// bad file or entry is a warning naming the file (and the entry) — never a crash.

#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "InputFixture.h"
#include "support/TempDir.h"

namespace {

class ScriptedInputTest : public InputFixture {
 protected:
  // Holds the script files a test writes; they are loaded by full path.
  TempDir dir;
};

TEST_F(ScriptedInputTest, ActionsReplayOnTheFrameTheirTimeComes) {
  // Finger 0 is the default when "finger" is left out. The two actions at 0.2 s belong to
  // different fingers and must both play in the same frame.
  dir.Write("tap.json", R"({ // out of order on purpose: actions are kept in time order
    "actions": [
      { "time": 0.3, "action": "release", "position": [200, 250] },
      { "time": 0.1, "action": "press", "position": [100, 150] },
      { "time": 0.2, "action": "move", "position": [120, 150] },
      { "time": 0.2, "action": "press", "position": [900, 900], "finger": 2 },
      { "time": 0.4, "action": "release", "finger": 2 } ] })");
  struct Case {
    float frameTime;
    int beganFrame;
  };
  // The second number is how many frames make up 0.1 s: 0.1 / 0.05 = 2, 0.1 / 0.1 = 1 and 0.1 /
  // (1/60) = 6. Since the script's actions lie 0.1 s apart, it is both the frame of the first
  // press and the stride to each later one.
  const Case cases[] = {{0.05f, 2}, {0.1f, 1}, {1.0f / 60.0f, 6}};
  for (const Case& c : cases) {
    auto backend = std::make_unique<ScriptedInput>();
    ASSERT_TRUE(backend->Load((dir / "tap.json").string()));
    // Counts the actions not yet played, so it falls from 5 to 0 once the one at 0.4 s has run.
    EXPECT_EQ(backend->remaining(), 5u);
    // Ownership passes to Input and the local pointer is null from here on, which is why the last
    // check asks GetBackend for the script.
    Input::SetBackend(std::move(backend));
    const int step = c.beganFrame;  // frames per 0.1 s
    // Stops one frame short of the press. With 0.1 s frames this asks for zero frames, so the
    // check below also shows that the touch lifted at the end of the previous case is gone after
    // the backend changed.
    Frame(step - 1, c.frameTime);
    EXPECT_EQ(Input::touchCount, 0) << c.frameTime;
    Frame(1, c.frameTime);
    ASSERT_EQ(Input::touchCount, 1) << c.frameTime;
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame(step, c.frameTime);
    ASSERT_EQ(Input::touchCount, 2) << c.frameTime;
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    // The release carries its own position, so the touch ends at (200, 250) although its last move
    // left it at (120, 150).
    Frame(step, c.frameTime);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(200, 250));
    // Finger 0 was reported as Ended for one frame and is then dropped, so finger 2 moves up to
    // index 0. An index is not a finger id.
    Frame(step, c.frameTime);
    ASSERT_EQ(Input::touchCount, 1) << c.frameTime;
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(900, 900)) << "lifts where it is";
    EXPECT_EQ(Input::GetBackend<ScriptedInput>()->remaining(), 0u);
  }
}

TEST_F(ScriptedInputTest, BadFilesWarnWithTheirPathAndKeepGoodActions) {
  AllowProblems();
  struct Case {
    const char* name;
    const char* text;  // null: no file at all
    const char* warning;
    size_t kept;
  };
  // A bad entry is dropped alone. In time.json the first entry has no time and the second a
  // negative one, so just the third is kept. The path in a warning counts entries from 0.
  const Case cases[] = {
      {"missing.json", nullptr, "cannot read the script", 0},
      {"folder.json", nullptr, "is a directory", 0},
      {"fifo.json", nullptr, "is not a regular file", 0},
      {"broken.json", R"({ "actions": [ { "time": )", "not JSON", 0},
      {"array.json", R"([ { "time": 0, "action": "press", "position": [1, 2] } ])",
       "expected { \"actions\"", 0},
      {"extra.json", R"({ "actions": [], "speed": 2 })", "only \"actions\" is read", 0},
      {"action.json", R"({ "actions": [ { "time": 0, "action": "tap", "position": [1, 2] },
                                        { "time": 1, "action": "release" } ] })",
       "/actions/0/action: expected", 1},
      {"position.json", R"({ "actions": [ { "time": 0, "action": "press", "position": [1] } ] })",
       "/actions/0/position: expected [x, y]", 0},
      {"finger.json", R"({ "actions": [ { "time": 0, "action": "release", "finger": 10 } ] })",
       "/actions/0/finger: expected an integer", 0},
      {"time.json", R"({ "actions": [ { "action": "release" }, { "time": -1, "action": "release" },
                                      { "time": 2, "action": "release" } ] })",
       "/actions/1/time: expected seconds", 1},
      {"key.json", R"({ "actions": [ { "time": 0, "action": "release", "x": 3 } ] })",
       "/actions/0/x: unknown key", 0},
  };
  std::filesystem::create_directories(dir / "folder.json");
  // Opening a FIFO for reading normally blocks until a writer appears, so the loader must turn it
  // down by its file type or this test would hang.
  ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
  for (const Case& c : cases) {
    if (c.text != nullptr) dir.Write(c.name, c.text);
    const std::string path = (dir / c.name).string();
    // Without this, a warning logged for an earlier row could satisfy the checks of this one.
    log.Clear();
    ScriptedInput script;
    // False means that something was wrong, not that nothing was loaded: action.json and time.json
    // return false and still keep one action.
    EXPECT_FALSE(script.Load(path)) << c.name;
    EXPECT_EQ(script.remaining(), c.kept) << c.name;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, path)) << c.name << ":\n" << log.Problems();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning)) << c.name << ":\n" << log.Problems();
  }
}

}  // namespace
