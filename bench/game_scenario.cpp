// The whole game against the phone budget, in one run: boot to the prepared menu (first and
// later launch), the play button to the level's beginning, level frames with 150, 300 and
// 600 coins on the machine while a finger sweeps and drops (headless, then drawn offscreen at
// quality 0 and 1), allocations per steady frame, peak resident memory, and the physics step
// against the plain default Bullet world of the physics benchmark. Prints one table and, with
// --json FILE, writes the figures there. Measures, never asserts; run it from bench/game.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <nlohmann/json.hpp>

#include "CoinMachine.h"
#include "controls/ControlManager.h"
#include "core/CoreManager.h"
#include "economy/CurrencyManager.h"
#include "level/CoinsInstance.h"
#include "level/GameLevel.h"
#include "level/ItemCoin.h"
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
#include "platform/render/QualitySettings.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/PlayerLoop.h"
#include "platform/scene/Random.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/PlayerPrefs.h"
#include "save/DataUser.h"
#include "support/AllocationCounter.h"

namespace {

using Clock = std::chrono::steady_clock;
using Figures = nlohmann::ordered_json;

constexpr float kFrame = 1.0f / 60.0f;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Spread {
  double mean = 0, p99 = 0;
};

// Takes its own copy because it sorts. The p99 is a real sample, not an interpolation: 600 values
// give index 594. No samples give zeros.
Spread Summarise(std::vector<double> ms) {
  Spread s;
  if (ms.empty()) return s;
  std::sort(ms.begin(), ms.end());
  for (double v : ms)
    s.mean += v;
  s.mean /= static_cast<double>(ms.size());
  s.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  return s;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // For an even count this is the upper of the two middle values; five launches give index 2.
  return v[v.size() / 2];
}

// This is a high-water mark that never goes down, so a figure for one part of the run must be read
// before the next part starts. Linux reports it in kilobytes.
long PeakResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// One frame as the application runs it; the backend presents when frames are drawn.
void Frame(Backend* backend) {
  if (backend != nullptr) backend->DrawableSize(Screen::width, Screen::height);
  // Input is updated before the player loop, so the frame already sees the finger move made just
  // before it. A null backend runs the same frame with nothing presented.
  Input::Update(kFrame);
  PlayerLoop::Frame(kFrame);
  if (backend != nullptr) backend->Present();
}

bool MenuPrepared() {
  return WeatherManager::Instance && WeatherManager::Instance->picks > 0;
}

// Loads the game scene and steps to the prepared menu; the milliseconds it took.
double BootToMenu(Backend* backend) {
  // The clock covers the scene load as well as the frames. After 120 frames, two seconds of game
  // time, it gives up and still returns the time spent.
  const Clock::time_point start = Clock::now();
  SceneManager::LoadScene(1);
  for (int i = 0; i < 120 && !MenuPrepared(); ++i)
    Frame(backend);
  return MsSince(start);
}

bool InLevel() {
  return ControlManager::Instance &&
         ControlManager::Instance->input == ControlManager::InputType::ingame;
}

// The play button's handler, then frames until the level has begun.
double PlayToBegin(Backend* backend) {
  // Needs a loaded menu, so BootToMenu has to come first. The wait ends after 300 frames, five
  // seconds of game time, even if the level has not begun.
  const Clock::time_point start = Clock::now();
  MainMenu::Instance->SelectPlay();
  for (int i = 0; i < 300 && !InLevel(); ++i)
    Frame(backend);
  return MsSince(start);
}

int CoinsOnMachine() {
  const CoinsInstance* pool = CoinsInstance::Instance.get();
  return pool != nullptr ? pool->CoinsInPlay() : 0;
}

// The things stay put, so the level never ends while the machine fills.
void HoldTheThings() {
  if (!GameLevel::Instance) return;
  for (RoomThing* thing : GameLevel::Instance->gameObject()->GetComponentsInChildren<RoomThing>()) {
    // A kinematic body is not moved by contacts, so the coins pile up against the things without
    // pushing them.
    if (Rigidbody* body = thing->rb.get()) body->isKinematic = true;
  }
}

// Drops coins over the plate's stroke until `target` lie on the machine (at most `perFrame`
// a frame, so they land as a pile rather than one tower).
void TopUp(int target, int perFrame) {
  CoinsInstance* pool = CoinsInstance::Instance.get();
  if (pool == nullptr) return;
  // With 147 coins of 150 and a limit of 8 this drops 3. Above the target the number is negative
  // and the loop does nothing.
  const int missing = std::min(perFrame, target - CoinsOnMachine());
  for (int i = 0; i < missing; ++i)
    pool->PutCoin({Random::Range(-26.0f, 26.0f), 14.0f, Random::Range(5.0f, 30.0f)});
}

// Swings between 0.12 and 0.88 of the screen's width at a fixed height, one full sweep taking
// about 4.8 seconds.
Vector2 AimAt(float t) {
  return {Screen::width * (0.5f + 0.38f * std::sin(t * 1.3f)), Screen::height * 0.36f};
}

// One case's result: `coins` is the number asked for, the rest are measured over the timed frames.
struct LevelFigures {
  int coins = 0;
  int onMachine = 0;
  int awake = 0;  // bodies the solver moved, mean over the timed steps
  Spread frame, physics;
  double allocationsPerFrame = 0;
  double drawCalls = 0, triangles = 0;
};

// Fills the machine to `coins`, settles, then times `frames` frames while the finger sweeps.
LevelFigures MeasureLevel(Backend* backend, ScriptedInput& finger, int coins, int frames) {
  LevelFigures f;
  f.coins = coins;
  float t = 0;
  finger.Press(AimAt(t));
  // Fills by up to 8 coins a frame, so 600 need at least 75 frames. The limit of 1200 ends the
  // wait if coins leave as fast as they arrive. The time `t` runs on through all three loops, so
  // the finger never jumps between them.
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
  // Reserved up front because the push into frameMs happens before the allocation count is read
  // again; a growing vector would show up as the game's own allocations.
  frameMs.reserve(static_cast<size_t>(frames));
  physicsMs.reserve(static_cast<size_t>(frames));
  long allocations = 0;
  double draws = 0, triangles = 0;
  int onMachine = 0;
  long awake = 0;
  for (int i = 0; i < frames; ++i) {
    // Topping up and moving the finger come before the clock and the allocation count start, so
    // the bench's own drops are not charged to the frame.
    TopUp(coins, 2);
    t += kFrame;
    finger.Move(AimAt(t));
    // Copied as a number before the frame, since the physics record is overwritten by each new
    // step.
    const uint64_t stepsBefore = Physics::lastStep().count;
    const long allocationsBefore = AllocationCount();
    const Clock::time_point start = Clock::now();
    Frame(backend);
    frameMs.push_back(MsSince(start));
    allocations += AllocationCount() - allocationsBefore;
    // A frame runs zero, one or two fixed steps; their cost is what the frame paid.
    const Physics::StepStats& step = Physics::lastStep();
    // The last step's time stands in for each step of the frame: 1.5 ms with two steps counts as 3
    // ms. Without the comparison, a frame with no step would be charged for an older one.
    physicsMs.push_back(step.count != stepsBefore
                            ? step.milliseconds * static_cast<double>(step.count - stepsBefore)
                            : 0.0);
    draws += Graphics::stats().drawCalls;
    triangles += Graphics::stats().triangles;
    onMachine += CoinsOnMachine();
    awake += step.awakeBodies;
  }
  // The extra frame lets the game see the release before the next case presses again.
  finger.Release();
  Frame(backend);
  f.frame = Summarise(frameMs);
  f.physics = Summarise(physicsMs);
  f.allocationsPerFrame = static_cast<double>(allocations) / frames;
  f.drawCalls = draws / frames;
  f.triangles = triangles / frames;
  // Whole-number division: the mean count of coins is cut down, not rounded.
  f.onMachine = onMachine / frames;
  f.awake = static_cast<int>(awake / frames);
  return f;
}

// A level from the menu with plenty of coins, its things held in place.
void EnterLevel(Backend* backend) {
  const DataUser& user = *DataUser::data;
  // The large balance is added before play so that the sweeping finger does not run out of coins
  // during the measurement.
  CurrencyManager::Instance->AddCoins(100000, user.coin_id, user.coin_type, false);
  PlayToBegin(backend);
  // Gives the level a third of a second to run before its things are looked up and held.
  for (int i = 0; i < 20; ++i)
    Frame(backend);
  HoldTheThings();
}

Figures LevelJson(const LevelFigures& f, bool drawn) {
  Figures j = {{"coins", f.coins},
               {"on_machine", f.onMachine},
               {"awake_bodies", f.awake},
               {"frame_mean_ms", f.frame.mean},
               {"frame_p99_ms", f.frame.p99},
               {"physics_mean_ms", f.physics.mean},
               {"physics_p99_ms", f.physics.p99},
               {"physics_share", f.frame.mean > 0 ? f.physics.mean / f.frame.mean : 0},
               {"allocations_per_frame", f.allocationsPerFrame}};
  if (drawn) {
    j["draw_calls"] = f.drawCalls;
    j["triangles"] = f.triangles;
  }
  return j;
}

void PrintLevel(const char* mode, const LevelFigures& f, bool drawn) {
  // The widths have to match the header line printed in main. The flush shows each row as soon as
  // its case is done.
  std::printf("%-12s %6d %6d %6d %9.3f %9.3f %9.3f %6.0f%% %9.2f", mode, f.coins, f.onMachine,
              f.awake, f.frame.mean, f.frame.p99, f.physics.mean,
              f.frame.mean > 0 ? 100.0 * f.physics.mean / f.frame.mean : 0.0,
              f.allocationsPerFrame);
  if (drawn) std::printf(" %7.1f %9.0f", f.drawCalls, f.triangles);
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"The game's frame, start-up and memory figures against the phone budget"};
  std::string jsonPath;
  int frames = 600;
  int launches = 5;
  bool skipDrawn = false;
  std::vector<int> counts = {150, 300, 600};
  cli.add_option("--json", jsonPath, "Write the figures to this file");
  cli.add_option("--frames", frames, "Timed frames per case")->check(CLI::PositiveNumber);
  cli.add_option("--launches", launches, "Later launches timed (the median is kept)")
      ->check(CLI::PositiveNumber);
  cli.add_option("--coins", counts, "Coins on the machine per case");
  cli.add_flag("--headless-only", skipDrawn, "Skip the frames drawn offscreen");
  CLI11_PARSE(cli, argc, argv);

  Debug::SetLogLevel(LogLevel::Error);
  const auto saves = std::filesystem::temp_directory_path() / "pushtopia-bench-game";
  std::filesystem::remove_all(saves);
  DataDirectory::Set(saves.string());
  PlayerPrefs::Reload();
  Resources::SetAssetDirectory(PT_ASSET_DIR);
  Localization::Initialize();
  Random::InitState(7);
  SceneManager::LoadBuildList();
  Input::SetBackend(std::make_unique<ScriptedInput>());
  ScriptedInput& finger = *Input::GetBackend<ScriptedInput>();
  Screen::width = 1080;
  Screen::height = 1920;

  Figures out;
  const double firstBoot = BootToMenu(nullptr);
  std::vector<double> laterBoots, plays;
  for (int i = 0; i < launches; ++i) {
    laterBoots.push_back(BootToMenu(nullptr));
    plays.push_back(PlayToBegin(nullptr));
  }
  out["boot_first_ms"] = firstBoot;
  out["boot_later_ms"] = Median(laterBoots);
  out["play_to_begin_ms"] = Median(plays);
  std::printf("boot to menu: first launch %.1f ms, later launch %.1f ms (median of %d)\n",
              firstBoot, Median(laterBoots), launches);
  std::printf("play button to the level's beginning: %.1f ms (median of %d)\n\n", Median(plays),
              launches);

  std::printf("%-12s %6s %6s %6s %9s %9s %9s %7s %9s %7s %9s\n", "frame", "coins", "onmach",
              "awake", "mean_ms", "p99_ms", "phys_ms", "phys%", "allocs/f", "draws", "triangles");
  Figures headless = Figures::array();
  std::vector<LevelFigures> headlessFigures;
  for (int coins : counts) {
    BootToMenu(nullptr);
    EnterLevel(nullptr);
    const LevelFigures f = MeasureLevel(nullptr, finger, coins, frames);
    PrintLevel("headless", f, false);
    headless.push_back(LevelJson(f, false));
    headlessFigures.push_back(f);
  }
  out["headless"] = headless;

  // The same levels with no helper threads, as a browser page or a phone saving battery runs.
  Figures oneThread = Figures::array();
  const PhysicsSettings helped = Physics::settings();
  PhysicsSettings alone = helped;
  alone.contactThreads = 0;
  Physics::SetSettings(alone);
  for (int coins : counts) {
    BootToMenu(nullptr);
    EnterLevel(nullptr);
    const LevelFigures f = MeasureLevel(nullptr, finger, coins, frames);
    PrintLevel("one thread", f, false);
    oneThread.push_back(LevelJson(f, false));
  }
  out["headless_one_thread"] = oneThread;

  // And with helpers taken as the work asks, one for each 128 awake bodies (by default a
  // level takes none).
  Figures withHelpers = Figures::array();
  PhysicsSettings shared = helped;
  shared.awakeBodiesPerHelper = 128;
  Physics::SetSettings(shared);
  for (int coins : counts) {
    BootToMenu(nullptr);
    EnterLevel(nullptr);
    const LevelFigures f = MeasureLevel(nullptr, finger, coins, frames);
    PrintLevel("helpers", f, false);
    withHelpers.push_back(LevelJson(f, false));
  }
  Physics::SetSettings(helped);
  out["headless_helpers"] = withHelpers;
  out["peak_rss_mb_headless"] = static_cast<double>(PeakResidentKb()) / 1024.0;

  std::printf("\nplain default Bullet world (the physics benchmark's machine), fastest of 3\n");
  Figures plain = Figures::array();
  for (size_t i = 0; i < counts.size(); ++i) {
    const coin_machine::Result r =
        coin_machine::RunPlainBullet(coin_machine::MachineScene(counts[i]), 300, 3);
    const double ours = headlessFigures[i].physics.mean;
    std::printf("  %4d coins: step %.3f ms; the game's physics per frame %.3f ms, ratio %.2f\n",
                counts[i], r.mean, ours, r.mean > 0 ? ours / r.mean : 0.0);
    plain.push_back({{"coins", counts[i]},
                     {"plain_step_mean_ms", r.mean},
                     {"game_physics_mean_ms", ours},
                     {"ratio", r.mean > 0 ? ours / r.mean : 0}});
  }
  out["plain_bullet"] = plain;

  if (!skipDrawn) {
    std::unique_ptr<Backend> backend = CreateOffscreenBackend(540, 960, kFrame);
    if (backend == nullptr) {
      std::printf("\nno offscreen GL context: drawn frames skipped\n");
    } else {
      std::printf("\n");
      Figures drawn = Figures::array();
      for (int quality : {0, 1}) {
        for (int coins : counts) {
          BootToMenu(backend.get());
          EnterLevel(backend.get());
          // After the settings' own start-up choice of quality.
          QualitySettings::SetQualityLevel(quality);
          const LevelFigures f = MeasureLevel(backend.get(), finger, coins, frames / 2);
          const std::string mode = "quality " + std::to_string(quality);
          PrintLevel(mode.c_str(), f, true);
          Figures j = LevelJson(f, true);
          j["quality"] = quality;
          drawn.push_back(j);
        }
      }
      out["drawn_540x960"] = drawn;
    }
  }
  out["peak_rss_mb"] = static_cast<double>(PeakResidentKb()) / 1024.0;
  std::printf("\npeak resident memory: %.1f MB headless, %.1f MB with drawing\n",
              out["peak_rss_mb_headless"].get<double>(), out["peak_rss_mb"].get<double>());

  SceneManager::Shutdown();
  Resources::UnloadAll();
  std::filesystem::remove_all(saves);
  if (!jsonPath.empty()) {
    std::ofstream file(jsonPath);
    file << out.dump(2) << "\n";
    if (!file) {
      std::fprintf(stderr, "cannot write %s\n", jsonPath.c_str());
      return 1;
    }
  }
  return 0;
}
