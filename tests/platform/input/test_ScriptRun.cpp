// A whole headless run replays `--script`: input comes first in each frame and reaches the
// interface, so a scripted tap on a button ends the run. A script that cannot be read ends the
// run; a bad entry in one that can is a warning only.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include <sys/stat.h>

#include "platform/app/AppOptions.h"
#include "platform/app/Application.h"
#include "platform/input/Input.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"
#include "support/TempDir.h"

namespace {

// Counts frames; its Quit is what the button calls.
class RunProbe : public Behaviour {
 public:
  static inline int frames = 0;
  void Update() override { ++frames; }
  void Quit() { Application::Quit(); }
  static void Reflect(TypeInfo<RunProbe>& t) { t.Method("Quit", &RunProbe::Quit); }
};

}  // namespace

PT_REGISTER_COMPONENT(RunProbe, Behaviour);

namespace {

class ScriptRunTest : public ::testing::Test {
 protected:
  ScriptRunTest() {
    dir.Write("assets/scenes/build.json", R"({ "scenes": ["scenes/a.scene.json"] })");
    dir.Write("assets/scenes/a.scene.json", R"({ "objects": [
      { "name": "EventSystem", "components": [ { "type": "EventSystem" } ] },
      { "name": "Probe", "components": [ { "type": "RunProbe" } ] },
      { "name": "Canvas", "components": [ { "type": "RectTransform" }, { "type": "Canvas" } ],
        "children": [ { "name": "Quit", "components": [
          { "type": "RectTransform", "sizeDelta": [400, 200] }, { "type": "Image" },
          { "type": "Button", "onClick": [
            { "target": { "ref": "Probe" }, "type": "RunProbe", "method": "Quit" } ] } ] } ] } ] })");
    options.headless = true;
    options.frames = 100;
    options.frameTime = 0.1f;
    options.assetDir = (dir / "assets").string();
    options.dataDir = (dir / "data").string();
    options.logLevel = LogLevel::Warning;
    RunProbe::frames = 0;
  }
  ~ScriptRunTest() override { Input::Reset(); }

  TempDir dir;
  AppOptions options;
};

TEST_F(ScriptRunTest, ScriptedTapOnAButtonEndsTheRun) {
  std::vector<const char*> args = {"pushtopia", "--headless", "--script", "tap.json"};
  AppOptions parsed;
  ASSERT_EQ(ParseCommandLine(static_cast<int>(args.size()), args.data(), parsed), std::nullopt);
  EXPECT_EQ(parsed.script, "tap.json");

  // The button fills the middle of the 1080 x 1920 headless screen.
  dir.Write("tap.json", R"({ "actions": [
    { "time": 0.5, "action": "press", "position": [540, 960] },
    { "time": 0.8, "action": "release" } ] })");
  options.script = (dir / "tap.json").string();
  LogCapture log;
  EXPECT_EQ(Application::Run(options), 0);
  EXPECT_EQ(RunProbe::frames, 8) << "released in frame 8, clicked before that frame's Update";
  EXPECT_FALSE(log.Contains(LogLevel::Warning, "Input")) << log.Problems();
}

// A script that cannot be read at all ends the run at once with an error naming it: a FIFO
// with no writer is refused, never waited on.
TEST_F(ScriptRunTest, UnreadableScriptEndsTheRunWithTheBadCommandLineCode) {
  std::filesystem::create_directories(dir / "folder.json");
  ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
  for (const char* name : {"nope.json", "folder.json", "fifo.json"}) {
    SCOPED_TRACE(name);
    RunProbe::frames = 0;
    options.script = (dir / name).string();
    LogCapture log;
    EXPECT_EQ(Application::Run(options), kExitBadCommandLine);
    EXPECT_EQ(RunProbe::frames, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, options.script)) << log.Problems();
  }
}

// A script that reads but holds a bad entry plays the good ones: a warning, not a failed run.
TEST_F(ScriptRunTest, ScriptWithABadEntryWarnsAndTheRunGoesOn) {
  options.frames = 5;
  dir.Write("odd.json", R"({ "actions": [ { "time": 0.1, "action": "wave" } ] })");
  options.script = (dir / "odd.json").string();
  LogCapture log;
  EXPECT_EQ(Application::Run(options), kExitOk);
  EXPECT_EQ(RunProbe::frames, 5);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, options.script));
}

}  // namespace
