/*
 * Runs one session from command line to exit code: Run sets up the services, picks a backend,
 * loads scene 0 and repeats RunFrame until it returns false, then EndRun tears the scene down.
 * Settings the game can query or change live in static members, which Run resets, while FrameLoop
 * carries what belongs to a single run. Quit only raises a flag that the loop reads at the end of
 * a frame, whereas pause and focus changes go to the active scene at once.
 */
#include "platform/app/Application.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/app/Backend.h"
#include "platform/app/SystemInfo.h"
#include "platform/assets/FileWorker.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneManager.h"
#include "platform/base/Screen.h"
#include "platform/device/OpenUrl.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/locale/Localization.h"
#include "platform/physics/Physics.h"
#include "platform/render/ScreenCapture.h"
#include "platform/scene/PlayerLoop.h"
#include "platform/scene/Random.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Time.h"
#include "platform/storage/DataDirectory.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#ifndef PT_ASSET_DIR_DEFAULT
#define PT_ASSET_DIR_DEFAULT "assets"
#endif

namespace {

std::string AssetDirectory(const AppOptions& options) {
  // The command line beats the PT_ASSET_DIR variable, which beats the built-in default; a variable
  // set to nothing counts as unset.
  if (!options.assetDir.empty()) return options.assetDir;
  if (const char* env = std::getenv("PT_ASSET_DIR"); env != nullptr && *env != '\0') return env;
  return PT_ASSET_DIR_DEFAULT;
}

// Window, else offscreen when frames are to be drawn with no window, else headless.
std::unique_ptr<Backend> CreateBackend(const AppOptions& options) {
  std::unique_ptr<Backend> backend;
  if (!options.headless) {
    backend = CreateWindowBackend(options.windowWidth, options.windowHeight);
    if (backend == nullptr) Debug::LogWarning("Application: no window; running headless");
  }
  const bool drawOffscreen =
      options.offscreen || !options.screenshot.empty() || options.screenshotEvery > 0;
  // Also reached when a window was wanted but could not open, so requested pictures are still
  // drawn. If this fails too, the run goes on headless.
  if (backend == nullptr && drawOffscreen) {
    backend = CreateOffscreenBackend(options.windowWidth, options.windowHeight, options.frameTime);
  }
  if (backend == nullptr) backend = CreateHeadlessBackend(options.frameTime);
  return backend;
}

// A folder that already exists is fine. The error_code overload reports failure by value instead
// of throwing.
bool EnsureFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    Debug::LogError("Application: cannot make the frame folder ", folder, ": ", error.message());
    return false;
  }
  return true;
}

std::string FramePath(const std::string& folder, int frame) {
  char name[32];
  // Frame 42 becomes frame_00042.png; the zeros keep names in order up to 99999, and the buffer
  // has room for any int.
  std::snprintf(name, sizeof name, "frame_%05d.png", frame);
  return (std::filesystem::path(folder) / name).string();
}

// What the backend was last told of the game's device requests.
struct DeviceRequests {
  // These defaults equal the values Run resets to, so the backend hears nothing until the game
  // asks for something else.
  int targetFrameRate = -1;
  bool screenNeverSleeps = false;
};

// Compares once per frame and sends only differences, so several changes within a frame reach the
// backend as the last one.
void PassOnRequests(Backend& backend, DeviceRequests& told) {
  if (Application::targetFrameRate() != told.targetFrameRate) {
    told.targetFrameRate = Application::targetFrameRate();
    backend.SetTargetFrameRate(told.targetFrameRate);
  }
  if (Application::screenNeverSleeps() != told.screenNeverSleeps) {
    told.screenNeverSleeps = Application::screenNeverSleeps();
    backend.SetScreenNeverSleeps(told.screenNeverSleeps);
  }
}

uint32_t StartSeed(const AppOptions& options) {
  // Tests for presence, not value, so an explicit seed of 0 is honoured and makes the start
  // repeatable.
  if (options.seed) return *options.seed;
  return static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace

struct Application::FrameLoop {
  AppOptions options;
  std::unique_ptr<Backend> backend;
  int frame = 0;
  int exitCode = kExitOk;
  DeviceRequests told;
};

int Application::Main(int argc, const char* const* argv) {
  AppOptions options;
  if (auto exitCode = ParseCommandLine(argc, argv, options)) return *exitCode;
  return Run(options);
}

int Application::Run(const AppOptions& options) {
  return Run(options, nullptr);
}

int Application::Run(const AppOptions& options, std::unique_ptr<Backend> backend) {
  Debug::SetLogLevel(options.logLevel);
  Resources::SetAssetDirectory(AssetDirectory(options));
  DataDirectory::Set(DataDirectory::Resolve(options.dataDir));
  Localization::Initialize();
  Random::InitState(StartSeed(options));
  if (options.physicsHelpers) {
    // Changes a copy of the current settings, so the other physics settings keep their values.
    PhysicsSettings physics = Physics::settings();
    physics.contactThreads = *options.physicsHelpers;
    Physics::SetSettings(physics);
  }
  PlayerLoop::Reset();
  // Static members outlive a run. A quit flag left from an earlier run in the same process would
  // end this one after its first frame.
  quitRequested_ = false;
  creative_ = options.creative;
  focused_ = true;
  paused_ = false;
  targetFrameRate_ = -1;
  screenNeverSleeps_ = false;

  if (backend == nullptr) backend = CreateBackend(options);
  // Taken from the backend actually made, not from the options, since a window may have fallen
  // back to headless. The network, browser and script decisions below all rest on it.
  headless_ = backend->headless();
  const auto posedAs = SystemInfo::ParseGraphicsDevice(options.gfxApi);
  // Changes only what is reported; drawing still uses the backend's own interface.
  SystemInfo::SetGraphicsDeviceType(posedAs ? *posedAs : backend->graphicsDeviceType());
  offline_ = !IsOnlineRun(options, headless_);
  OpenUrl::browserAvailable = !headless_ && !offline_;
  store_ = options.store;
  PlayerLoop::deterministicLoads = headless_;
  // Headless runs take touches from a script (none without --script); so does a window that
  // replays one.
  if (headless_ || !options.script.empty()) {
    auto scripted = std::make_unique<ScriptedInput>();
    // A script that cannot be read at all ends the run; one with bad entries plays the rest.
    if (!options.script.empty()) {
      std::string text, error;
      if (!ReadWholeFile(options.script, text, error)) {
        Debug::LogError("Application: cannot read the script ", error);
        return kExitBadCommandLine;
      }
      scripted->LoadText(options.script, text);
    }
    Input::SetBackend(std::move(scripted));
  }

  // The build list comes first, and if it fails the scene load is not tried.
  if (!SceneManager::LoadBuildList() || !SceneManager::LoadScene(0)) {
    Debug::LogError("Application: the game's first scene cannot be loaded from ",
                    Resources::assetDirectory());
    return kExitFailed;
  }

  // Made before the first frame, so a bad folder fails now and not at the first numbered picture.
  if (options.screenshotEvery > 0 && !EnsureFolder(options.screenshotDir)) return kExitFailed;
  FrameLoop loop{options, std::move(backend)};
#ifdef __EMSCRIPTEN__
  // A page owns its loop: one frame per animation frame of the browser, and this call never
  // returns, so the loop's state moves to the heap.
  emscripten_set_main_loop_arg(
      [](void* state) {
        auto* browserLoop = static_cast<FrameLoop*>(state);
        if (RunFrame(*browserLoop)) return;
        // Cancelled before the state is deleted, so no later callback can touch freed memory.
        emscripten_cancel_main_loop();
        EndRun();
        delete browserLoop;
      },
      new FrameLoop(std::move(loop)), 0, true);
#endif
  while (RunFrame(loop)) {
  }
  EndRun();
  return loop.exitCode;
}

bool Application::RunFrame(FrameLoop& loop) {
  const AppOptions& options = loop.options;
  const int frame = loop.frame;
  // With a budget of 3, frames 0, 1 and 2 run and the fourth call stops here, before polling or
  // drawing.
  if (options.frames >= 0 && frame >= options.frames) return false;
  Backend& backend = *loop.backend;
  if (!backend.PollEvents()) return false;
  backend.DrawableSize(Screen::width, Screen::height);
  const float delta = backend.FrameDelta();
  Time::realtimeSinceStartup = static_cast<float>(backend.Now());
  // Input is updated before the player loop, so behaviours see this frame's touches and not the
  // last one's.
  Input::Update(delta);
  PlayerLoop::Frame(delta);
  PassOnRequests(backend, loop.told);
  // The picture is read before it is presented: after a swap the back buffer is undefined.
  const bool lastFrame = options.frames >= 0 && frame == options.frames - 1;
  bool shotsWritten = true;
  // A game that quits early still gets its final picture. Closing the window does not, as
  // PollEvents has already ended the loop.
  if (!options.screenshot.empty() && (lastFrame || quitRequested_))
    shotsWritten = ScreenCapture::CaptureScreenshot(options.screenshot);
  // With a value of 10, the frames counted 9 and 19 from zero are saved as 10 and 20. The capture
  // stands before the && so that it runs even if the final screenshot failed, and either failure
  // is kept.
  if (options.screenshotEvery > 0 && (frame + 1) % options.screenshotEvery == 0)
    shotsWritten = ScreenCapture::CaptureScreenshot(FramePath(options.screenshotDir, frame + 1)) &&
                   shotsWritten;
  if (!shotsWritten) {
    Debug::LogError("Application: a screenshot asked for could not be written; stopping");
    loop.exitCode = kExitFailed;
    return false;
  }
  backend.Present();
  ++loop.frame;
  // A quit asked for during the frame takes effect only here, after the picture was presented.
  return !quitRequested_;
}

void Application::EndRun() {
  // The quit message needs a living scene, so it goes out before the scene manager shuts down;
  // resources are unloaded last.
  SceneManager::GetActiveScene()->SendApplicationQuit();
  SceneManager::Shutdown();
  Resources::UnloadAll();
}

void Application::Quit() {
  quitRequested_ = true;
}

void Application::NotifyPause(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  SceneManager::GetActiveScene()->SendApplicationPause(paused);
}

void Application::NotifyFocus(bool focused) {
  if (focused == focused_) return;
  // Stored before the scene is told, so a handler that asks isFocused() gets the new value.
  // Repeated reports were dropped above.
  focused_ = focused;
  SceneManager::GetActiveScene()->SendApplicationFocus(focused);
}

const std::string& Application::persistentDataPath() {
  return DataDirectory::Get();
}
