// The whole game against the phone budget, in one run: boot to the prepared menu (first and
// later launch), the play button to the level's beginning, level frames with 150, 300 and
// 600 coins on the machine while a finger sweeps and drops (headless, then drawn offscreen at
// quality 0 and 1), allocations per steady frame, peak resident memory, and the physics step
// against the plain default Bullet world of the physics benchmark. Prints one table and, with
// --json FILE, writes the figures there. Measures, never asserts; run it from bench/game.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <nlohmann/json.hpp>

#include "CoinMachine.h"
#include "LevelScenario.h"
#include "platform/app/Backend.h"
#include "platform/physics/Physics.h"
#include "platform/render/QualitySettings.h"

namespace {

using Figures = nlohmann::ordered_json;
using namespace level_scenario;

constexpr float kFrame = 1.0f / 60.0f;

long PeakResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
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

  ScriptedInput& finger = Prepare(PT_ASSET_DIR);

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

  PrintLevelHeader();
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

  CleanUp();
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
