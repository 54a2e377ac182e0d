// The level-frame scenario of bench/game inside a page, which bench/web/run.sh opens in
// headless Chromium: the same levels at 150, 300 and 600 coins, headless, on one thread and,
// where the page has threads, with the physics step's helpers taken as bench/game takes them
// (one for each 128 awake bodies). One case per browser
// task, so the page prints as it goes; the figures end in one line, "bench-web: {json}".

#include <emscripten.h>

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LevelScenario.h"
#include "platform/base/ThreadSupport.h"
#include "platform/physics/Physics.h"

namespace {

using namespace level_scenario;

// By default a level takes no helper: bench/game's "helpers" case takes one for each this
// many awake bodies.
constexpr int kBodiesPerHelper = 128;

struct Case {
  const char* mode;
  int helpers;
  int coins;
};

void SetHelpers(int helpers) {
  PhysicsSettings settings = Physics::settings();
  settings.contactThreads = helpers;
  settings.awakeBodiesPerHelper = kBodiesPerHelper;
  Physics::SetSettings(settings);
}

struct Run {
  ScriptedInput* finger = nullptr;
  int frames = 600;
  std::vector<Case> cases;
  size_t next = 0;
  nlohmann::ordered_json out;
};

Run& TheRun() {
  static Run& run = *new Run();
  return run;
}

void RunNextCase(void*) {
  Run& run = TheRun();
  if (run.next == run.cases.size()) {
    CleanUp();
    std::printf("bench-web: %s\n", run.out.dump().c_str());
    std::fflush(stdout);
    return;
  }
  const Case& c = run.cases[run.next++];
  SetHelpers(c.helpers);
  BootToMenu(nullptr);
  EnterLevel(nullptr);
  const LevelFigures f = MeasureLevel(nullptr, *run.finger, c.coins, run.frames);
  PrintLevel(c.mode, f, false);
  nlohmann::ordered_json j = LevelJson(f, false);
  j["helpers"] = c.helpers;
  run.out[c.mode].push_back(j);
  // Back to the browser between cases: the page shows the line and stays responsive.
  emscripten_async_call(RunNextCase, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"The level-frame scenario in a page"};
  Run& run = TheRun();
  std::vector<int> counts = {150, 300, 600};
  cli.add_option("--frames", run.frames, "Timed frames per case")->check(CLI::PositiveNumber);
  cli.add_option("--coins", counts, "Coins on the machine per case");
  CLI11_PARSE(cli, argc, argv);

  run.finger = &Prepare(PT_ASSET_DIR);
  const int helpers = kThreadsAvailable ? Physics::settings().contactThreads : 0;
  run.out["threads"] = kThreadsAvailable;
  // Not "helpers": that key holds the cases of that name.
  run.out["helpers_started"] = helpers;
  run.out["frames"] = run.frames;
  run.out["boot_first_ms"] = BootToMenu(nullptr);
  std::printf("boot to menu: first launch %.1f ms\n", run.out["boot_first_ms"].get<double>());
  PrintLevelHeader();
  // In bench/game's order: one thread, then helpers.
  for (int coins : counts)
    run.cases.push_back({"one thread", 0, coins});
  if (helpers > 0) {
    for (int coins : counts)
      run.cases.push_back({"helpers", helpers, coins});
  }
  emscripten_async_call(RunNextCase, nullptr, 0);
  return 0;
}
