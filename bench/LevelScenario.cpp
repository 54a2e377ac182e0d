/*
 * Plays the game by script and measures what its frames cost. The steps build on each other
 * through the game's global singletons: Prepare sets up storage, assets, seed and input,
 * BootToMenu loads the scene, EnterLevel starts a level, MeasureLevel fills the machine and times
 * frames, and CleanUp tears it all down. Every wait advances the game through the same Frame
 * helper with a constant time step and gives up after a set number of frames. The figures come
 * from the clock and from the counters kept by physics, graphics and allocation, then go out as
 * JSON or a table row.
 */
#include "LevelScenario.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "controls/ControlManager.h"
#include "economy/CurrencyManager.h"
#include "level/CoinsInstance.h"
#include "level/GameLevel.h"
#include "level/RoomThing.h"
#include "look/WeatherManager.h"
#include "menus/MainMenu.h"
#include "platform/app/Backend.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneManager.h"
#include "platform/base/Debug.h"
#include "platform/base/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/locale/Localization.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Graphics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/PlayerLoop.h"
#include "platform/scene/Random.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/PlayerPrefs.h"
#include "save/DataUser.h"
#include "support/AllocationCounter.h"

namespace level_scenario {
namespace {

using Clock = std::chrono::steady_clock;

// The game is told this much time has passed however long a frame really took, so a slow machine
// plays through the same game time per frame.
constexpr float kFrame = 1.0f / 60.0f;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::filesystem::path SavesFolder() {
  return std::filesystem::temp_directory_path() / "pushtopia-bench-game";
}

// One frame as the application runs it; the backend presents when frames are drawn.
void Frame(Backend* backend) {
  if (backend != nullptr) backend->DrawableSize(Screen::width, Screen::height);
  // Input goes before the loop so that the loop runs on the touch the caller moved just before
  // this frame.
  Input::Update(kFrame);
  PlayerLoop::Frame(kFrame);
  if (backend != nullptr) backend->Present();
}

bool MenuPrepared() {
  return WeatherManager::Instance && WeatherManager::Instance->picks > 0;
}

bool InLevel() {
  return ControlManager::Instance &&
         ControlManager::Instance->input == ControlManager::InputType::ingame;
}

// Without a pool the count is 0, so a loop waiting for coins runs to its frame limit.
int CoinsOnMachine() {
  const CoinsInstance* pool = CoinsInstance::Instance.get();
  return pool != nullptr ? pool->CoinsInPlay() : 0;
}

// The things stay put, so the level never ends while the machine fills.
void HoldTheThings() {
  // Only things present at this moment are held, so this has to run once the level has put them in
  // place.
  if (!GameLevel::Instance) return;
  for (RoomThing* thing : GameLevel::Instance->gameObject()->GetComponentsInChildren<RoomThing>()) {
    if (Rigidbody* body = thing->rb.get()) body->isKinematic = true;
  }
}

// Drops coins over the plate's stroke until `target` lie on the machine (at most `perFrame`
// a frame, so they land as a pile rather than one tower).
void TopUp(int target, int perFrame) {
  CoinsInstance* pool = CoinsInstance::Instance.get();
  if (pool == nullptr) return;
  // With a target of 300 and 295 in play, 5 are dropped; with 100 in play, `perFrame` caps it. At
  // or above the target the count is zero or negative and the loop does nothing; no coins are
  // taken away.
  const int missing = std::min(perFrame, target - CoinsOnMachine());
  for (int i = 0; i < missing; ++i)
    pool->PutCoin({Random::Range(-26.0f, 26.0f), 14.0f, Random::Range(5.0f, 30.0f)});
}

// Sweeps x between 0.12 and 0.88 of the width, about 130 to 950 on a 1080 screen, and returns to
// the same point roughly every 4.8 s. The height stays fixed.
Vector2 AimAt(float t) {
  return {Screen::width * (0.5f + 0.38f * std::sin(t * 1.3f)), Screen::height * 0.36f};
}

}  // namespace

Spread Summarise(std::vector<double> ms) {
  Spread s;
  if (ms.empty()) return s;
  std::sort(ms.begin(), ms.end());
  for (double v : ms)
    s.mean += v;
  s.mean /= static_cast<double>(ms.size());
  // Whole-number arithmetic on the sorted list: 600 samples give index 594, which leaves the five
  // slowest above it.
  s.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  return s;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // For an even count this is the upper of the two middle values, not their average.
  return v[v.size() / 2];
}

ScriptedInput& Prepare(const char* assetDir) {
  Debug::SetLogLevel(LogLevel::Error);
  // Clears what an earlier run may have left. The preferences are reloaded only after the data
  // directory points at the emptied folder, so old values don't carry over.
  std::filesystem::remove_all(SavesFolder());
  DataDirectory::Set(SavesFolder().string());
  PlayerPrefs::Reload();
  Resources::SetAssetDirectory(assetDir);
  Localization::Initialize();
  Random::InitState(7);
  SceneManager::LoadBuildList();
  Input::SetBackend(std::make_unique<ScriptedInput>());
  Screen::width = 1080;
  Screen::height = 1920;
  // Input owns the finger; the reference lasts only as long as this backend stays set.
  return *Input::GetBackend<ScriptedInput>();
}

void CleanUp() {
  SceneManager::Shutdown();
  Resources::UnloadAll();
  // Goes last, so that anything written during shutdown is removed too.
  std::filesystem::remove_all(SavesFolder());
}

double BootToMenu(Backend* backend) {
  const Clock::time_point start = Clock::now();
  SceneManager::LoadScene(1);
  // Waits at most 120 frames, 2 s of game time. The time is returned even when the limit was
  // reached, so the result alone doesn't tell that the menu is ready.
  for (int i = 0; i < 120 && !MenuPrepared(); ++i)
    Frame(backend);
  return MsSince(start);
}

double PlayToBegin(Backend* backend) {
  const Clock::time_point start = Clock::now();
  // Needs the menu to exist already, so BootToMenu has to come first.
  MainMenu::Instance->SelectPlay();
  for (int i = 0; i < 300 && !InLevel(); ++i)
    Frame(backend);
  return MsSince(start);
}

void EnterLevel(Backend* backend) {
  const DataUser& user = *DataUser::data;
  CurrencyManager::Instance->AddCoins(100000, user.coin_id, user.coin_type, false);
  PlayToBegin(backend);
  // Gives the level 20 frames to run before its things are frozen.
  for (int i = 0; i < 20; ++i)
    Frame(backend);
  HoldTheThings();
}

LevelFigures MeasureLevel(Backend* backend, ScriptedInput& finger, int coins, int frames) {
  LevelFigures f;
  f.coins = coins;
  float t = 0;
  finger.Press(AimAt(t));
  // At 8 coins a frame, 600 coins take at least 75 frames. The limit of 1200 ends the fill if
  // coins leave as fast as they come.
  for (int i = 0; i < 1200 && CoinsOnMachine() < coins; ++i) {
    TopUp(coins, 8);
    t += kFrame;
    finger.Move(AimAt(t));
    Frame(backend);
  }
  for (int i = 0; i < 120; ++i) {  // settle with the finger still dropping
    TopUp(coins, 2);
    t += kFrame;
    finger.Move(AimAt(t));
    Frame(backend);
  }
  std::vector<double> frameMs, physicsMs;
  frameMs.reserve(static_cast<size_t>(frames));
  physicsMs.reserve(static_cast<size_t>(frames));
  long allocations = 0;
  double draws = 0, triangles = 0;
  int onMachine = 0;
  long awake = 0;
  for (int i = 0; i < frames; ++i) {
    TopUp(coins, 2);
    t += kFrame;
    finger.Move(AimAt(t));
    // The counters and the clock are read after the top-up and the finger move, which keeps that
    // work out of the frame's figures.
    const uint64_t stepsBefore = Physics::lastStep().count;
    const long allocationsBefore = AllocationCount();
    const Clock::time_point start = Clock::now();
    Frame(backend);
    frameMs.push_back(MsSince(start));
    allocations += AllocationCount() - allocationsBefore;
    // A frame runs zero, one or two fixed steps; their cost is what the frame paid.
    const Physics::StepStats& step = Physics::lastStep();
    // Only the last step's time is known, so it stands for each step of the frame: a count going
    // from 40 to 42 with a last step of 1.5 ms records 3 ms.
    physicsMs.push_back(step.count != stepsBefore
                            ? step.milliseconds * static_cast<double>(step.count - stepsBefore)
                            : 0.0);
    draws += Graphics::stats().drawCalls;
    triangles += Graphics::stats().triangles;
    onMachine += CoinsOnMachine();
    awake += step.awakeBodies;
  }
  // The release gets a frame of its own, outside the timed ones, so the next measurement starts
  // with the finger up.
  finger.Release();
  Frame(backend);
  f.frame = Summarise(frameMs);
  f.physics = Summarise(physicsMs);
  // `frames` must be at least 1, because the whole-number divisions below have no answer for 0.
  // Those also round down.
  f.allocationsPerFrame = static_cast<double>(allocations) / frames;
  f.drawCalls = draws / frames;
  f.triangles = triangles / frames;
  f.onMachine = onMachine / frames;
  f.awake = static_cast<int>(awake / frames);
  return f;
}

nlohmann::ordered_json LevelJson(const LevelFigures& f, bool drawn) {
  nlohmann::ordered_json j = {
      {"coins", f.coins},
      {"on_machine", f.onMachine},
      {"awake_bodies", f.awake},
      {"frame_mean_ms", f.frame.mean},
      {"frame_p99_ms", f.frame.p99},
      {"physics_mean_ms", f.physics.mean},
      {"physics_p99_ms", f.physics.p99},
      {"physics_share", f.frame.mean > 0 ? f.physics.mean / f.frame.mean : 0},
      {"allocations_per_frame", f.allocationsPerFrame}};
  // Undrawn runs leave these keys out instead of reporting zeros.
  if (drawn) {
    j["draw_calls"] = f.drawCalls;
    j["triangles"] = f.triangles;
  }
  return j;
}

// The column widths have to match those in PrintLevel, where the share takes six places plus the
// percent sign.
void PrintLevelHeader() {
  std::printf("%-12s %6s %6s %6s %9s %9s %9s %7s %9s %7s %9s\n", "frame", "coins", "onmach",
              "awake", "mean_ms", "p99_ms", "phys_ms", "phys%", "allocs/f", "draws", "triangles");
}

void PrintLevel(const char* mode, const LevelFigures& f, bool drawn) {
  std::printf("%-12s %6d %6d %6d %9.3f %9.3f %9.3f %6.0f%% %9.2f", mode, f.coins, f.onMachine,
              f.awake, f.frame.mean, f.frame.p99, f.physics.mean,
              f.frame.mean > 0 ? 100.0 * f.physics.mean / f.frame.mean : 0.0,
              f.allocationsPerFrame);
  if (drawn) std::printf(" %7.1f %9.0f", f.drawCalls, f.triangles);
  std::printf("\n");
  // Shows each row at once, even when the output is piped and a long run follows.
  std::fflush(stdout);
}

}  // namespace level_scenario
