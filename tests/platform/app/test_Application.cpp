// The command line, a whole headless run of the program, and the device requests that reach
// its backend.

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>

#include "platform/app/AppOptions.h"
#include "platform/app/Application.h"
#include "platform/app/Backend.h"
#include "platform/app/SystemInfo.h"
#include "platform/physics/Physics.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"
#include "support/TempDir.h"

namespace {

// Counts frames and the application events it receives; quits after `quitAfter` frames.
class Probe : public Behaviour {
 public:
  // The scene loader creates the component, so a test holds no pointer to it and reads these
  // shared counters instead. They outlive a run and add up over several, so a test sets them to
  // zero before it counts.
  static inline int frames = 0;
  static inline int quits = 0;
  static inline int pauses = 0;
  int quitAfter = -1;
  void Update() override {
    // The count goes up before the comparison, so `quitAfter` 5 quits during the fifth Update. The
    // default -1 never matches, as the count is already 1 at the first comparison.
    if (++frames == quitAfter) Application::Quit();
    // Two lies below the 5 frames of the quitting scene, so the notice still goes out before that
    // run ends.
    if (frames == 2) Application::NotifyPause(true);
  }
  // Only the call that starts a pause counts; a resume would add nothing.
  void OnApplicationPause(bool paused) override { pauses += paused ? 1 : 0; }
  void OnApplicationQuit() override { ++quits; }
  // The name given here is the key that a scene file uses, as in `"quitAfter": 5`.
  static void Reflect(TypeInfo<Probe>& t) { t.Field("quitAfter", &Probe::quitAfter); }
};

}  // namespace

// On its third frame asks for 60 fps and a screen that never sleeps, as the game's camera rig
// does.
class AsksForTheDevice : public Behaviour {
 public:
  // Shared like the counters of Probe; the DeviceRequests fixture sets it back to zero for each
  // test.
  static inline int frames = 0;
  void Update() override {
    // Just one frame makes the requests, so the frame number noted by RecordingBackend can be
    // compared with exactly 3.
    if (++frames != 3) return;
    Application::SetTargetFrameRate(60);
    Application::SetScreenNeverSleeps(true);
    Application::SetTargetFrameRate(60);  // asked twice, passed on once
  }
};

// Registration lets the scene files written below name these classes as a component's "type".
PT_REGISTER_COMPONENT(Probe, Behaviour);
PT_REGISTER_COMPONENT(AsksForTheDevice, Behaviour);

namespace {

// Takes the list by value because it puts a program name in front, where argv[0] belongs. An empty
// result means the run may go on; a number is the exit code to stop with, which is 0 for --help.
std::optional<int> Parse(std::vector<const char*> args, AppOptions& out) {
  args.insert(args.begin(), "pushtopia");
  return ParseCommandLine(static_cast<int>(args.size()), args.data(), out);
}

TEST(CommandLine, ReadsEveryOption) {
  AppOptions o;
  // Captured only to keep the parser's output out of the test report; the text is thrown away.
  testing::internal::CaptureStdout();
  EXPECT_EQ(Parse({"--headless", "--frames", "12", "--data-dir", "/tmp/x", "--seed", "42",
                   "--log-level", "warning", "--frame-time", "0.02", "--physics-helpers", "0"},
                  o),
            std::nullopt);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 12);
  EXPECT_EQ(o.dataDir, "/tmp/x");
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.logLevel, LogLevel::Warning);
  EXPECT_FLOAT_EQ(o.frameTime, 0.02f);
  EXPECT_EQ(o.physicsHelpers, 0);

  AppOptions again;  // a later value wins
  EXPECT_EQ(Parse({"--frames", "600", "--frames", "5"}, again), std::nullopt);
  EXPECT_EQ(again.frames, 5);
}

TEST(CommandLine, OnlyTheWindowOrAnOnlineRunMayLeaveThisMachine) {
  struct Case {
    std::vector<const char*> args;
    bool windowOpens;
    bool online;
  };
  // The first and third rows have the same empty command line and differ only in whether a window
  // opened, so the answer cannot come from the options alone. The last row shows that --offline
  // beats --online when both are given.
  const Case cases[] = {
      {{}, true, true},  // the player's game
      {{"--offline"}, true, false},
      {{}, false, false},  // no window could open: a headless run
      {{"--headless"}, false, false},
      {{"--offscreen"}, false, false},
      {{"--headless", "--online"}, false, true},
      {{"--offscreen", "--online"}, false, true},
      {{"--headless", "--online", "--offline"}, false, false},
  };
  for (const Case& c : cases) {
    std::string line;
    // Builds the label of a failing row, such as "--headless --online (no window)".
    for (const char* arg : c.args)
      line += std::string(arg) + " ";
    SCOPED_TRACE(line + (c.windowOpens ? "(window)" : "(no window)"));
    AppOptions o;
    ASSERT_EQ(Parse(c.args, o), std::nullopt);
    // The second argument says whether the run ended up headless, hence the negation: a row whose
    // window opens passes false.
    EXPECT_EQ(IsOnlineRun(o, !c.windowOpens), c.online);
  }
}

// Every refusal is the one documented exit code, whatever kind of mistake it is; numbers that
// would stall or spin the loop (NaN, infinities, zero, out of range) are refused too.
TEST(CommandLine, RejectsBadInputWithExitCodeTwo) {
  // Besides plain nonsense, the list holds values that a lenient number parser would let through:
  // "2.5" and "0.02s" begin with a valid number, "540x960 " ends in a space, and 99999999999 does
  // not fit a 32-bit int. The lone "--frames" lacks its value.
  const std::vector<std::vector<const char*>> bad = {{"--frames", "-3"},
                                                     {"--frames", "0"},
                                                     {"--frames", "nan"},
                                                     {"--frames", "99999999999"},
                                                     {"--frames", "2.5"},
                                                     {"--frame-time", "nan"},
                                                     {"--frame-time", "inf"},
                                                     {"--frame-time", "-0.02"},
                                                     {"--frame-time", "0"},
                                                     {"--frame-time", "5"},
                                                     {"--frame-time", "0.02s"},
                                                     {"--window", "99999999999x960"},
                                                     {"--window", "-540x960"},
                                                     {"--window", "540x960 "},
                                                     {"--seed", "abc"},
                                                     {"--seed", "-1"},
                                                     {"--log-level", "loud"},
                                                     {"--physics-helpers", "-1"},
                                                     {"--physics-helpers", "many"},
                                                     {"--no-such-flag"},
                                                     {"--frames"},
                                                     {"--screenshot-every", "99999999999", "shots"},
                                                     {"--screenshot-every", "nan", "shots"}};
  for (const auto& args : bad) {
    AppOptions o;
    // GoogleTest allows one capture per stream at a time, so both are ended below before the
    // ASSERT, which could otherwise leave the test with a capture still open.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    auto code = Parse(args, o);
    const std::string said = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    const std::string shown =
        args[0] + std::string(args.size() > 1 ? " " : "") + (args.size() > 1 ? args[1] : "");
    // Has to be an ASSERT, since the next check dereferences the optional.
    ASSERT_TRUE(code.has_value()) << shown;
    EXPECT_EQ(*code, kExitBadCommandLine) << shown;
    EXPECT_FALSE(said.empty()) << shown << ": the refusal says why";
  }
  // Help is no mistake, yet it also ends the program: the result holds a code, and that code is
  // success.
  AppOptions help;
  testing::internal::CaptureStdout();
  EXPECT_EQ(Parse({"--help"}, help), kExitOk);
  testing::internal::GetCapturedStdout();
}

TEST(CommandLine, ReadsTheDrawingOptions) {
  AppOptions o;
  EXPECT_EQ(
      Parse({"--offscreen", "--window", "320x480", "--screenshot", "a.png", "--gfx-api", "Vulkan"},
            o),
      std::nullopt);
  EXPECT_TRUE(o.offscreen);
  EXPECT_TRUE(o.headless) << "offscreen has no window";
  EXPECT_EQ(o.windowWidth, 320);
  EXPECT_EQ(o.windowHeight, 480);
  EXPECT_EQ(o.screenshot, "a.png");
  EXPECT_EQ(o.gfxApi, "Vulkan");

  AppOptions frames;
  // --screenshot-every takes two values, the interval and then the folder.
  EXPECT_EQ(Parse({"--creative", "--screenshot-every", "5", "shots"}, frames), std::nullopt);
  EXPECT_TRUE(frames.creative);
  EXPECT_EQ(frames.screenshotEvery, 5);
  EXPECT_EQ(frames.screenshotDir, "shots");

  AppOptions defaults;
  EXPECT_EQ(Parse({}, defaults), std::nullopt);
  EXPECT_EQ(defaults.windowWidth, 540);
  EXPECT_EQ(defaults.windowHeight, 960);
  EXPECT_FALSE(defaults.creative);
  EXPECT_EQ(defaults.screenshotEvery, 0);

  // In turn: no separator, a zero width, no height, a third number, and no digits at all. Only the
  // refusal is checked here; RejectsBadInputWithExitCodeTwo checks the code itself.
  for (const char* bad : {"540", "0x960", "540x", "540x960x2", "abcxdef"}) {
    AppOptions b;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(Parse({"--window", bad}, b).has_value()) << bad;
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
  }
  for (const char* bad : {"0", "-2", "3x", "many"}) {
    AppOptions b;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(Parse({"--screenshot-every", bad, "shots"}, b).has_value()) << bad;
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
  }
  AppOptions b;
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_TRUE(Parse({"--gfx-api", "Glide"}, b).has_value());
  testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
}

// Two headless frames of a game whose one scene is empty, in `dir`.
AppOptions EmptyGame(const TempDir& dir) {
  // Scene paths in the list are relative to the asset folder, so "scenes/a.scene.json" is the file
  // written below as "assets/scenes/a.scene.json".
  dir.Write("assets/scenes/build.json", R"({ "scenes": ["scenes/a.scene.json"] })");
  dir.Write("assets/scenes/a.scene.json", R"({ "objects": [] })");
  AppOptions o;
  o.headless = true;
  // Nothing in the empty scene can call Quit, so this budget is what ends the run.
  o.frames = 2;
  o.assetDir = (dir / "assets").string();
  o.dataDir = (dir / "data").string();
  o.logLevel = LogLevel::Warning;
  return o;
}

TEST(ApplicationRun, ReportsTheTargetsGraphicsInterfaceUnlessPosing) {
  TempDir dir;
  AppOptions o = EmptyGame(dir);
  ASSERT_EQ(Application::Run(o), 0);
  EXPECT_EQ(SystemInfo::graphicsDeviceType(), GraphicsDeviceType::Null);
  // The run stays headless and draws nothing; the option only changes the interface that
  // SystemInfo reports.
  o.gfxApi = "OpenGLES2";
  ASSERT_EQ(Application::Run(o), 0);
  EXPECT_EQ(SystemInfo::graphicsDeviceType(), GraphicsDeviceType::OpenGLES2);

  // A screenshot asks for frames drawn: the offscreen GLES 3 target.
  o.gfxApi.clear();
  o.windowWidth = 90;
  o.windowHeight = 160;
  o.screenshot = (dir / "shot.png").string();
  // The code is kept and not checked at once: without a GLES 3 context the interface reads Null,
  // and the test should then be skipped, not failed.
  const int code = Application::Run(o);
  if (SystemInfo::graphicsDeviceType() == GraphicsDeviceType::Null)
    GTEST_SKIP() << "no GLES 3 context can be made on this machine";
  ASSERT_EQ(code, 0);
  EXPECT_EQ(SystemInfo::graphicsDeviceType(), GraphicsDeviceType::OpenGLES3);
  ASSERT_TRUE(std::filesystem::exists(dir / "shot.png"));
  EXPECT_GT(std::filesystem::file_size(dir / "shot.png"), 60u);
}

TEST(ApplicationRun, HeadlessRunLoadsSceneZeroAndStops) {
  TempDir dir;
  dir.Write("assets/scenes/build.json", R"({ "scenes": ["scenes/a.scene.json"] })");
  dir.Write(
      "assets/scenes/a.scene.json",
      R"({ "objects": [ { "name": "P", "components": [ { "type": "Probe", "quitAfter": 5 } ] } ] })");
  Probe::frames = Probe::quits = Probe::pauses = 0;
  AppOptions o;
  o.headless = true;
  // Far above the 5 frames at which the probe quits, so a count of 5 shows that Quit ended the run
  // and not the budget.
  o.frames = 100;
  o.assetDir = (dir / "assets").string();
  o.dataDir = (dir / "data").string();
  o.logLevel = LogLevel::Warning;
  EXPECT_EQ(Application::Run(o), 0);
  EXPECT_EQ(Probe::frames, 5);  // Quit ends the loop after that frame
  EXPECT_EQ(Probe::quits, 1);
  EXPECT_EQ(Probe::pauses, 1);
  // The test never creates this folder; the run did.
  EXPECT_TRUE(std::filesystem::is_directory(dir / "data"));
  EXPECT_TRUE(Application::isHeadless());
  EXPECT_TRUE(Application::isOffline());

  // --physics-helpers reaches the physics step; without it the device's choice stays.
  const int deviceHelpers = Physics::settings().contactThreads;
  o.physicsHelpers = 0;
  // The probe's count goes on from 5 and so never equals `quitAfter` again; this run and the
  // --online one each use their full 100 frames.
  EXPECT_EQ(Application::Run(o), 0);
  EXPECT_EQ(Physics::settings().contactThreads, 0);
  o.physicsHelpers.reset();
  PhysicsSettings restored = Physics::settings();
  restored.contactThreads = deviceHelpers;
  Physics::SetSettings(restored);

  // --online reaches a headless run.
  o.online = true;
  EXPECT_EQ(Application::Run(o), 0);
  EXPECT_FALSE(Application::isOffline());
  // Cleared so that the last check of the test shows offline worked out anew for each run, not
  // left over from this one.
  o.online = false;

  // The frame budget ends a run that never quits.
  Probe::frames = 0;
  // Without the key `quitAfter` keeps its default -1, which leaves only the budget of 7 to stop
  // the loop.
  dir.Write("assets/scenes/a.scene.json",
            R"({ "objects": [ { "name": "P", "components": [ { "type": "Probe" } ] } ] })");
  o.frames = 7;
  EXPECT_EQ(Application::Run(o), 0);
  EXPECT_EQ(Probe::frames, 7);
  EXPECT_TRUE(Application::isOffline());
}

// A screenshot asked for and not written is a failed run, whether the folder is missing or a
// frame of a sequence cannot be written.
TEST(ApplicationRun, ScreenshotThatCannotBeWrittenFailsTheRun) {
  TempDir dir;
  AppOptions o = EmptyGame(dir);
  o.windowWidth = 90;
  o.windowHeight = 160;
  o.screenshot = (dir / "no-such-folder" / "shot.png").string();
  LogCapture log;
  EXPECT_EQ(Application::Run(o), kExitFailed);
  // Two messages are expected: a warning that names the path and an error that the run failed over
  // its screenshot.
  EXPECT_TRUE(log.Contains(LogLevel::Warning, o.screenshot)) << log.Problems();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "screenshot")) << log.Problems();

  // The first failure must not carry over: with the single screenshot cleared, only the sequence
  // can fail the second run.
  o.screenshot.clear();
  o.screenshotEvery = 1;
  o.screenshotDir = (dir / "frames").string();
  // A folder that bears a frame's file name cannot be opened as a file for writing. This depends
  // on the naming of the sequence: an interval of 1 over two frames has to reach number 1, padded
  // to five digits.
  std::filesystem::create_directories(dir / "frames" / "frame_00001.png");  // in the way
  EXPECT_EQ(Application::Run(o), kExitFailed);
}

// A headless backend that notes the requests it is handed, with the frame they came after.
class RecordingBackend final : public Backend {
 public:
  // Kept outside the backend because Application::Run takes ownership of that; the test reads the
  // notes after the run and has to keep them alive until then.
  struct Requests {
    std::vector<std::pair<int, int>> frameRates;  // frame, fps
    std::vector<std::pair<int, bool>> neverSleeps;
  };
  explicit RecordingBackend(Requests& out) : out_(out) {}
  bool PollEvents() override { return true; }
  // Derived from the same counter as FrameDelta, so clock and frame times agree: 0.06 seconds
  // after three frames.
  double Now() const override { return frames_ * 0.02; }
  // The comma operator raises the count first and then returns the fixed time. A request made
  // during the third frame is therefore noted with 3, and one made before any frame would carry 0.
  float FrameDelta() override { return ++frames_, 0.02f; }
  void Present() override {}
  void DrawableSize(int& width, int& height) const override { width = 1080, height = 1920; }
  bool headless() const override { return true; }
  GraphicsDeviceType graphicsDeviceType() const override { return GraphicsDeviceType::Null; }
  void SetTargetFrameRate(int fps) override { out_.frameRates.emplace_back(frames_, fps); }
  void SetScreenNeverSleeps(bool on) override { out_.neverSleeps.emplace_back(frames_, on); }

 private:
  Requests& out_;
  int frames_ = 0;
};

class DeviceRequests : public testing::Test {
 protected:
  DeviceRequests() {
    dir.Write("assets/scenes/build.json", R"({ "scenes": ["scenes/a.scene.json"] })");
    dir.Write(
        "assets/scenes/a.scene.json",
        R"({ "objects": [ { "name": "P", "components": [ { "type": "AsksForTheDevice" } ] } ] })");
    AsksForTheDevice::frames = 0;
    options.headless = true;
    // Leaves three frames after the one that asks, so a request passed on again in each later
    // frame would show up as extra entries.
    options.frames = 6;
    options.assetDir = (dir / "assets").string();
    options.dataDir = (dir / "data").string();
    options.logLevel = LogLevel::Warning;
  }
  TempDir dir;
  AppOptions options;
};

TEST_F(DeviceRequests, TheFramesRequestsReachTheBackendAfterIt) {
  RecordingBackend::Requests seen;
  ASSERT_EQ(Application::Run(options, std::make_unique<RecordingBackend>(seen)), 0);
  // One entry although the component asked for 60 twice, and its frame is 3: the request arrived
  // before the fourth frame began.
  EXPECT_EQ(seen.frameRates, (std::vector<std::pair<int, int>>{{3, 60}}));
  EXPECT_EQ(seen.neverSleeps, (std::vector<std::pair<int, bool>>{{3, true}}));
  EXPECT_EQ(Application::targetFrameRate(), 60);
  EXPECT_TRUE(Application::screenNeverSleeps());

  // A new run starts from the defaults, and a backend is told nothing it already assumes.
  seen = {};
  dir.Write("assets/scenes/a.scene.json", R"({ "objects": [] })");
  ASSERT_EQ(Application::Run(options, std::make_unique<RecordingBackend>(seen)), 0);
  EXPECT_EQ(Application::targetFrameRate(), -1);
  EXPECT_FALSE(Application::screenNeverSleeps());
  // The getters are back at -1 and false, yet no call was made to set those values on the backend.
  EXPECT_TRUE(seen.frameRates.empty());
  EXPECT_TRUE(seen.neverSleeps.empty());
}

// The window and offscreen targets hand a screen that never sleeps to SDL; the system's own
// setting holds until asked.
TEST(GlBackend, KeepsTheScreenLitOnlyWhenAsked) {
  LogCapture log;
  std::unique_ptr<Backend> backend = CreateOffscreenBackend(90, 160, 0.05f);
  if (backend == nullptr) GTEST_SKIP() << "no GLES 3 context can be made on this machine";
  // SDL by itself disables the screen saver when its video starts, so finding it enabled here
  // means the backend gave the system's setting back. The senses are opposite: never sleeping is
  // the saver disabled.
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  backend->SetScreenNeverSleeps(true);
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  backend->SetScreenNeverSleeps(false);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());

  // Offscreen, a target frame rate changes neither the fixed frame time nor the clock.
  backend->SetTargetFrameRate(60);
  // Keeps the order of a frame: take its time, present, read the clock. The clock should read
  // 0.05, 0.10 and 0.15; frames paced at 60 fps would be about 0.0167 apart.
  for (int i = 1; i <= 3; ++i) {
    EXPECT_FLOAT_EQ(backend->FrameDelta(), 0.05f);
    backend->Present();
    EXPECT_NEAR(backend->Now(), 0.05 * i, 1e-6);
  }
}

TEST(ApplicationRun, MissingGameFailsWithAnError) {
  TempDir dir;
  AppOptions o;
  o.headless = true;
  o.frames = 3;
  // This folder is never created, so there is no scene list to read and the run fails with an
  // error that speaks of the first scene.
  o.assetDir = (dir / "nothing").string();
  o.dataDir = (dir / "data").string();
  LogCapture log;
  EXPECT_EQ(Application::Run(o), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "first scene"));
}

}  // namespace
