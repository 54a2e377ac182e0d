// pushtopia-sim: boots the game headless and plays levels with a bot that drives the real
// touch controls: it holds a finger on the machine and sweeps the aim from side to side.
// Prints one line per level (or JSON with --json).

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "core/CoreManager.h"
#include "core/IngameLogic.h"
#include "core/SessionData.h"
#include "level/GameLevel.h"
#include "platform/app/Debug.h"
#include "platform/assets/Resources.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/locale/Localization.h"
#include "platform/scene/PlayerLoop.h"
#include "platform/scene/Random.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/DataDirectory.h"
#include "save/DataCurrency.h"
#include "save/DataUser.h"

#ifndef PT_ASSET_DIR_DEFAULT
#define PT_ASSET_DIR_DEFAULT "assets"
#endif

namespace {

// Every frame advances the game by this fixed step, however long it takes to compute.
constexpr float kFrame = 1.0f / 60.0f;

// Here seconds is simulated time, while the two frame figures are measured on the real clock. The
// outcome stays "timeout" unless the level finishes.
struct LevelRun {
  int level = 0;
  std::string path;
  std::string outcome = "timeout";
  int coinsDropped = 0;
  int coinsReturned = 0;
  int gemsCaught = 0;
  double seconds = 0;
  double meanFrameMs = 0;
  double p99FrameMs = 0;
};

// Filled by Frame and cleared at the start of PlayLevel, so the start-up and menu frames between
// levels do not count.
std::vector<double> g_frameMs;

// Input is updated first, so the player loop sees the finger position set just before this call.
// The measured time covers both.
void Frame() {
  const auto start = std::chrono::steady_clock::now();
  Input::Update(kFrame);
  PlayerLoop::Frame(kFrame);
  g_frameMs.push_back(
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

// Gives 0 when a store is missing or has no count for the skin, so callers need no check of their
// own.
int CoinsOfSkinInUse() {
  const DataUser* user = DataUser::data.get();
  const DataCurrency* currency = DataCurrency::data.get();
  if (user == nullptr || currency == nullptr ||
      !currency->coins.Contains(user->coin_type, user->coin_id))
    return 0;
  return currency->coins.At(user->coin_type, user->coin_id);
}

// "Levels/room<r>/lvl<t>": play thing t of room r next.
bool AimAtLevel(const std::string& path) {
  int room = -1, thing = -1;
  if (std::sscanf(path.c_str(), "Levels/room%d/lvl%d", &room, &thing) != 2 || room < 0 ||
      thing < 0) {
    Debug::LogError("pushtopia-sim: --level takes Levels/room<r>/lvl<t>, not ", path);
    return false;
  }
  // For "Levels/room0/lvl3" this sets cur_room to 0 and things_done[0] to 3. The room indexes
  // things_done, so it must lie below its size; negative values are already turned away above.
  DataUser* user = DataUser::data.get();
  if (user == nullptr || static_cast<size_t>(room) >= user->things_done.size()) return false;
  user->cur_room = room;
  user->things_done[static_cast<size_t>(room)] = thing;
  return true;
}

// Needs the game scene running with its singletons set, which main checks first. It starts from
// the menu and returns there, so calls can follow one another.
LevelRun PlayLevel(int index, float maxSeconds, ScriptedInput& finger) {
  LevelRun run;
  run.level = index;
  g_frameMs.clear();
  // Taken before the level starts, because the returned coins are worked out from this balance.
  const int coinsBefore = CoinsOfSkinInUse();
  CoreManager::Instance->PrepareLevel();
  for (int i = 0; i < 30; ++i)
    Frame();  // load, begin, and let the input gate open
  run.path = GameLevel::Instance ? GameLevel::Instance->loadPath : "";

  const float machineY = 700.0f;
  float t = 0.0f;
  finger.Press({540.0f, machineY});
  // Ends when the game reports a finish or the simulated time runs out; the default 180 seconds is
  // about 10800 frames.
  while (!IngameLogic::Instance->isFinished && t < maxSeconds) {
    t += kFrame;
    // The sine sweeps x between 120 and 960 around the centre 540, one full sweep in about 4.8
    // simulated seconds.
    finger.Move({540.0f + 420.0f * std::sin(t * 1.3f), machineY});
    Frame();
  }
  // The extra frame lets the game process the release before the results are read and the menu
  // loads.
  finger.Release();
  Frame();

  const SessionData& session = *SessionData::data;
  if (IngameLogic::Instance->isFinished) {
    run.outcome = IngameLogic::FinishResultName(IngameLogic::Instance->gameResult);
  }
  run.coinsDropped = session.UsedCoins;
  // The bracket is what would be left if no coin came back. With 100 coins before, 40 dropped and
  // 75 now, 75 - (100 - 40) gives 15 returned.
  run.coinsReturned = CoinsOfSkinInUse() - (coinsBefore - run.coinsDropped);
  run.gemsCaught = session.CatchGems;
  run.seconds = t;
  // The samples include the 30 loading frames and the release frame, but not the return to the
  // menu, which runs later.
  if (!g_frameMs.empty()) {
    std::vector<double> sorted = g_frameMs;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double ms : sorted)
      sum += ms;
    run.meanFrameMs = sum / static_cast<double>(sorted.size());
    // With 200 samples the index is 198, the second slowest frame; with a single sample it is 0.
    run.p99FrameMs = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
  }
  // Back to the menu, as leaving the results does.
  CoreManager::Instance->LoadRoom();
  // Half a simulated second for the menu to load before the next level is prepared.
  for (int i = 0; i < 30; ++i)
    Frame();
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Plays Pushtopia levels headless with a bot", "pushtopia-sim"};
  int levels = 5;
  uint32_t seed = 1;
  std::string level;
  std::string assets = PT_ASSET_DIR_DEFAULT;
  std::string dataDir;
  float maxSeconds = 180.0f;
  bool json = false;
  cli.add_option("--levels", levels, "How many levels to play")->check(CLI::PositiveNumber);
  cli.add_option("--seed", seed, "Seed of the random generator");
  cli.add_option("--level", level, "Play this level resource, e.g. Levels/room0/lvl0");
  cli.add_option("--assets", assets, "The game's assets folder");
  cli.add_option("--data-dir", dataDir, "Saves (default: a fresh temporary folder)");
  cli.add_option("--max-seconds", maxSeconds, "Give up on a level after this long")
      ->check(CLI::PositiveNumber);
  cli.add_flag("--json", json, "Print JSON instead of a table");
  CLI11_PARSE(cli, argc, argv);

  // Noted before dataDir is filled in, because it decides the clean-up at the end: a folder given
  // by the user is kept, the temporary one is removed.
  const bool ownData = dataDir.empty();
  if (ownData) {
    dataDir =
        (std::filesystem::temp_directory_path() / ("pushtopia-sim-" + std::to_string(::getpid())))
            .string();
  }
  Debug::SetLogLevel(LogLevel::Warning);
  Resources::SetAssetDirectory(assets);
  DataDirectory::Set(dataDir);
  Localization::Initialize();
  Random::InitState(seed);
  PlayerLoop::Reset();
  PlayerLoop::deterministicLoads = true;
  Input::SetBackend(std::make_unique<ScriptedInput>());
  // Input owns the backend and this pointer only borrows it, so the backend must stay in place
  // while levels are played.
  auto* finger = Input::GetBackend<ScriptedInput>();

  if (!SceneManager::LoadBuildList() || !SceneManager::LoadScene(1)) return 1;
  for (int i = 0; i < 30; ++i)
    Frame();
  // PlayLevel dereferences these without checking, so a scene that has not set them after 30
  // frames ends the program with status 1.
  if (!CoreManager::Instance || !IngameLogic::Instance || !SessionData::data) {
    Debug::LogError("pushtopia-sim: the game scene did not start");
    return 1;
  }

  std::vector<LevelRun> runs;
  for (int i = 0; i < levels; ++i) {
    // Aimed again before each run, so every run starts at the requested level whatever the
    // previous one changed in the stores. A level that cannot be aimed at exits with 2.
    if (!level.empty() && !AimAtLevel(level)) return 2;
    runs.push_back(PlayLevel(i, maxSeconds, *finger));
  }

  if (json) {
    nlohmann::json out = nlohmann::json::array();
    for (const LevelRun& r : runs) {
      out.push_back({{"level", r.level},
                     {"path", r.path},
                     {"outcome", r.outcome},
                     {"coins_dropped", r.coinsDropped},
                     {"coins_returned", r.coinsReturned},
                     {"gems_caught", r.gemsCaught},
                     {"seconds", r.seconds},
                     {"frame_ms_mean", r.meanFrameMs},
                     {"frame_ms_p99", r.p99FrameMs}});
    }
    std::printf("%s\n", out.dump(2).c_str());
  } else {
    std::printf("%-5s %-20s %-13s %8s %9s %5s %8s %9s %8s\n", "level", "resource", "outcome",
                "dropped", "returned", "gems", "seconds", "frame ms", "p99 ms");
    for (const LevelRun& r : runs) {
      std::printf("%-5d %-20s %-13s %8d %9d %5d %8.1f %9.2f %8.2f\n", r.level, r.path.c_str(),
                  r.outcome.c_str(), r.coinsDropped, r.coinsReturned, r.gemsCaught, r.seconds,
                  r.meanFrameMs, r.p99FrameMs);
    }
  }
  // The scene goes before the assets its objects may use, and the data folder goes last, after the
  // shutdown has had its chance to write.
  SceneManager::Shutdown();
  Resources::UnloadAll();
  if (ownData) std::filesystem::remove_all(dataDir);
  return 0;
}
