// pushtopia-sim: boots the game headless and plays levels with a bot that drives the real
// touch controls: it holds a finger on the machine and sweeps the aim from side to side,
// continues from each results screen and plays on. Prints one line per level (or JSON with
// --json) with the physics step's cost. A level that runs past its game seconds ends as
// "timeout"; one that runs past its wall-clock budget (a jammed machine whose pile keeps growing
// gets slower every step) ends as "wall_timeout", so a run never hangs. A level that loads
// neither itself nor its room's first level ends as "load_failed" and stops the run (exit 1).
// Exit codes: 0 all played, 1 the game or a level could not start, 2 a bad command line (an
// unknown option, or a --level that names no level of the game), 3 a rule broken.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "ToolEngine.h"
#include "core/CoreManager.h"
#include "core/IngameLogic.h"
#include "core/SessionData.h"
#include "core/StaticData.h"
#include "economy/GameResults.h"
#include "level/CoinsInstance.h"
#include "level/GameLevel.h"
#include "level/ItemCoin.h"
#include "level/RoomThing.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneManager.h"
#include "platform/base/Debug.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/locale/Localization.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/PlayerLoop.h"
#include "platform/scene/Random.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/SaveFile.h"
#include "rooms/RoomManager.h"
#include "save/DataCurrency.h"
#include "save/DataGame.h"
#include "save/DataManager.h"
#include "save/DataProgress.h"
#include "save/DataUser.h"

#ifndef PT_ASSET_DIR_DEFAULT
#define PT_ASSET_DIR_DEFAULT "assets"
#endif

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct LevelRun {
  int level = 0;
  std::string path;
  std::string outcome = "timeout";
  int coinsDropped = 0;
  int coinsReturned = 0;
  int gemsCaught = 0;
  double seconds = 0;
  double wallSeconds = 0;
  double meanStepMs = 0;
  double p99StepMs = 0;
  int coinsOnMachine = 0;
  long rssKb = 0;                   // resident memory after the level
  std::vector<std::string> broken;  // invariants the level broke
  // Where the things still in play stand when the level ends: a jam shows here.
  std::vector<Vector3> thingsLeft;
};

std::vector<double> g_stepMs;
uint64_t g_lastStep = 0;

void Frame() {
  Input::Update(kFrame);
  PlayerLoop::Frame(kFrame);
  const Physics::StepStats& step = Physics::lastStep();
  if (step.count != g_lastStep) {
    g_lastStep = step.count;
    g_stepMs.push_back(step.milliseconds);
  }
}

void Frames(int n) {
  for (int i = 0; i < n; ++i)
    Frame();
}

struct Skin {
  int type = 0;
  int id = 0;
};

Skin SkinInUse() {
  const DataUser* user = DataUser::data.get();
  return user != nullptr ? Skin{user->coin_type, user->coin_id} : Skin{};
}

int CoinsOf(Skin skin) {
  const DataCurrency* currency = DataCurrency::data.get();
  if (currency == nullptr || !currency->coins.Contains(skin.type, skin.id)) return 0;
  return currency->coins.At(skin.type, skin.id);
}

// Dropped and start coins still lying in play.
int CoinsOnMachine() {
  const CoinsInstance* pool = CoinsInstance::Instance.get();
  return pool != nullptr ? pool->CoinsInPlay() : 0;
}

std::vector<Vector3> ThingsLeft() {
  std::vector<Vector3> left;
  const GameLevel* stage = GameLevel::Instance.get();
  if (stage == nullptr) return left;
  for (const Ref<RoomThing>& ref : stage->things) {
    const RoomThing* thing = ref.get();
    if (thing != nullptr && !thing->isCatch) left.push_back(thing->transform()->position());
  }
  return left;
}

// What --level names: thing `index` of room `room`, or bonus level `index`.
struct LevelChoice {
  bool bonus = false;
  int room = 0;
  int index = 0;
};

// "Levels/room<r>/lvl<t>" or "Levels/bonus/lvl<n>", of a room the game has, whose resource is
// there; nothing (after an error naming the path) otherwise. Asked before the game starts, so
// a level that names nothing never reaches the saves.
std::optional<LevelChoice> ChooseLevel(const std::string& path) {
  LevelChoice choice;
  char end = 0;
  if (std::sscanf(path.c_str(), "Levels/bonus/lvl%d%c", &choice.index, &end) == 1) {
    choice.bonus = true;
  } else if (std::sscanf(path.c_str(), "Levels/room%d/lvl%d%c", &choice.room, &choice.index,
                         &end) != 2) {
    Debug::LogError(
        "pushtopia-sim: --level takes Levels/room<r>/lvl<t> or Levels/bonus/lvl<n>, not ", path);
    return std::nullopt;
  }
  if (choice.index < 0 || choice.room < 0 || choice.room >= StaticData::MaxRooms) {
    Debug::LogError("pushtopia-sim: --level ", path, ": the game has rooms 0 to ",
                    StaticData::MaxRooms - 1);
    return std::nullopt;
  }
  std::error_code error;
  const std::string file = Resources::ResourceFile(typeid(Prefab), path);
  if (!std::filesystem::is_regular_file(file, error)) {
    Debug::LogError("pushtopia-sim: --level ", path, ": no such level (", file, ")");
    return std::nullopt;
  }
  return choice;
}

// Makes the chosen level the one played next.
bool AimAtLevel(const LevelChoice& choice) {
  DataUser& user = *DataUser::data;
  DataProgress& progress = *DataProgress::data;
  const auto room = static_cast<size_t>(choice.room);
  if (!choice.bonus && room >= user.things_done.size()) {
    Debug::LogError("pushtopia-sim: the saves hold no progress for room ", choice.room);
    return false;
  }
  if (choice.bonus) {
    progress.lvl_bonus = progress.lvl_success;
    progress.lvl_bonus_id = choice.index;
    CoreManager::Instance->PrepareMenu();  // where the menu decides the next level's kind
    return true;
  }
  // Far from the next bonus level, so the room's own level is played.
  progress.lvl_bonus = progress.lvl_success + 1000;
  user.cur_room = choice.room;
  user.things_done[room] = choice.index;
  // Through the room's loading (another room's content arrives on later frames) to the menu.
  CoreManager::Instance->LoadRoom();
  Frames(10);
  return true;
}

// A time limit a level can reach: finite and above 0 (NaN passes CLI11's own number checks).
std::string CheckSeconds(const std::string& text) {
  char* end = nullptr;
  const double seconds = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || !std::isfinite(seconds) || seconds <= 0)
    return "expected seconds above 0";
  return std::string();
}

// Mean and 99th percentile of the steps' milliseconds.
void Summarise(std::vector<double> ms, double& mean, double& p99) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  double sum = 0;
  for (double v : ms)
    sum += v;
  mean = sum / static_cast<double>(ms.size());
  p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

// The finger sweeps the aim across the machine's middle while it holds, as a player does
// who wants to spread the pile; the pause between sweeps lets the hand's drops land.
Vector2 AimAt(float t) {
  return {540.0f + 420.0f * std::sin(t * 1.3f), 700.0f};
}

// Resident set size in kilobytes, from the kernel's view of this process.
long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

struct Before {
  int gems = 0;
  int finished = 0;
};

Before Snapshot() {
  Before b;
  if (const DataCurrency* currency = DataCurrency::data.get()) b.gems = currency->gems;
  if (const DataProgress* progress = DataProgress::data.get()) b.finished = progress->lvl_finish;
  return b;
}

// The rules a level may not break, and the saves it must leave loadable on disk.
std::vector<std::string> BrokenRules(const Before& before, bool finished, bool paid, Skin skin,
                                     int coinsBefore) {
  std::vector<std::string> broken;
  const auto fail = [&broken](const std::string& what) { broken.push_back(what); };
  const DataUser& user = *DataUser::data;
  const DataCurrency& currency = *DataCurrency::data;
  const DataProgress& progress = *DataProgress::data;
  const SessionData& session = *SessionData::data;
  const int difficulty = DataGame::data ? static_cast<int>(DataGame::data->difficulty) : 0;
  if (difficulty < 0 || difficulty > StaticData::MaxDifficulty)
    fail("difficulty " + std::to_string(difficulty) + " out of 0.." +
         std::to_string(StaticData::MaxDifficulty));
  for (size_t room = 0; room < user.things_done.size(); ++room) {
    const int done = user.things_done[room];
    const int count =
        RoomManager::Instance ? RoomManager::Instance->GetThingsCount(static_cast<int>(room)) : 0;
    if (done < 0 || done > count)
      fail("things_done[" + std::to_string(room) + "] = " + std::to_string(done) + " of " +
           std::to_string(count));
  }
  if (currency.gems < 0) fail("gems below zero");
  for (int type = 0; type < currency.coins.rows; ++type) {
    for (int id = 0; id < currency.coins.cols; ++id) {
      if (currency.coins.At(type, id) < 0) fail("coins of a skin below zero");
    }
  }
  if (progress.lvl_success > progress.lvl_finish) fail("more levels won than finished");
  // A finished level counts once; gems come one per gem caught, then the results' reward.
  const int counted = finished ? 1 : 0;
  if (progress.lvl_finish != before.finished + counted)
    fail("lvl_finish moved by " + std::to_string(progress.lvl_finish - before.finished));
  const int gemsPaid = session.CatchGems + (paid ? static_cast<int>(session.RewardGems) : 0);
  if (currency.gems != before.gems + gemsPaid)
    fail("gems moved by " + std::to_string(currency.gems - before.gems) + ", not " +
         std::to_string(gemsPaid));
  // Coins: the purse loses what was dropped and gains the reward and what came back.
  const Skin now = SkinInUse();
  if (paid && now.type == skin.type && now.id == skin.id) {
    const int returned = CoinsOf(skin) - (coinsBefore - session.UsedCoins) - session.RewardCoins;
    // The start coins on the machine can come back too: only a wild gain is a fault.
    if (returned < 0 || returned > session.UsedCoins + 1000)
      fail("coins moved by " + std::to_string(CoinsOf(skin) - coinsBefore));
  }
  for (const Ref<IData>& store : DataManager::datas) {
    const IData* data = store.get();
    if (data == nullptr) continue;
    const SaveSettings file = DataManager::GetSettings(SaveLocation::File, data->path());
    const LoadResult<int> counter = SaveFile::Load<int>("backup", file);
    if (!counter.ok) fail(data->path() + " does not load: " + counter.error);
  }
  // The results save reached the disk.
  const SaveSettings progressFile =
      DataManager::GetSettings(SaveLocation::File, DataProgress::data->path());
  const LoadResult<int> saved = SaveFile::Load<int>("lvl_finish", progressFile);
  if (paid && (!saved.ok || saved.value != progress.lvl_finish))
    fail("lvl_finish on disk is not the one in memory");
  return broken;
}

struct Limits {
  float gameSeconds = 180.0f;
  double wallSeconds = 120.0;
};

LevelRun PlayLevel(int index, const Limits& limits, ScriptedInput& finger, bool check) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point started = Clock::now();
  const auto wallSince = [&started] {
    return std::chrono::duration<double>(Clock::now() - started).count();
  };
  LevelRun run;
  run.level = index;
  g_stepMs.clear();
  CoreManager::Instance->PrepareLevel();
  Frames(30);  // load, begin, and let the input gate open
  // After preparing: a bonus level plays with a skin of its own, and the results give the
  // player's own back before we read the purse again.
  const Skin skin = SkinInUse();
  const int coinsBefore = CoinsOf(skin);
  const Before before = Snapshot();
  run.path = GameLevel::Instance ? GameLevel::Instance->loadPath : "";
  if (!GameLevel::Instance || !GameLevel::Instance->obj_lvl) {
    // Neither the level nor its room's first level loaded: the game is back at its menu.
    run.outcome = "load_failed";
    run.wallSeconds = wallSince();
    run.rssKb = ResidentKb();
    return run;
  }

  float t = 0.0f;
  bool outOfTime = false;
  finger.Press(AimAt(t));
  while (!IngameLogic::Instance->isFinished && t < limits.gameSeconds) {
    if (wallSince() > limits.wallSeconds) {
      outOfTime = true;
      break;
    }
    t += kFrame;
    finger.Move(AimAt(t));
    Frame();
  }
  finger.Release();
  Frame();

  const SessionData& session = *SessionData::data;
  run.seconds = t;
  run.coinsDropped = session.UsedCoins;
  run.gemsCaught = session.CatchGems;
  run.coinsOnMachine = CoinsOnMachine();
  run.thingsLeft = ThingsLeft();
  Summarise(g_stepMs, run.meanStepMs, run.p99StepMs);
  // Coins caught back during the level, before the results pay anything.
  run.coinsReturned = CoinsOf(skin) - (coinsBefore - run.coinsDropped);
  bool paid = false;  // the results paid and saved
  if (IngameLogic::Instance->isFinished) {
    run.outcome = IngameLogic::FinishResultName(IngameLogic::Instance->gameResult);
    // The results open once the last thing has been seen going, then pay and save; then
    // continue, as the player taps it. (Ready alone may still be the last level's.)
    const auto shown = [&before] { return DataProgress::data->lvl_finish != before.finished; };
    for (int i = 0; i < 120 && !(shown() && GameResults::Instance->isReadyToNext); ++i)
      Frame();
    paid = GameResults::Instance->isReadyToNext;
    GameResults::Instance->SkipOffer();
  } else {
    if (outOfTime) run.outcome = "wall_timeout";
    IngameLogic::Instance->BackToMenu();
  }
  if (check)
    run.broken = BrokenRules(before, IngameLogic::Instance->isFinished, paid, skin, coinsBefore);
  for (const std::string& rule : run.broken)
    Debug::LogError("pushtopia-sim: level ", index, " (", run.path, "): ", rule);
  Frames(90);  // the loading screen's second, then the menu
  run.wallSeconds = wallSince();
  run.rssKb = ResidentKb();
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
  Limits limits;
  bool json = false;
  bool check = false;
  cli.add_option("--levels", levels, "How many levels to play")->check(CLI::PositiveNumber);
  cli.add_option("--seed", seed, "Seed of the random generator");
  cli.add_option("--level", level, "Play this level resource, e.g. Levels/room0/lvl0");
  cli.add_option("--assets", assets, "The game's assets folder");
  cli.add_option("--data-dir", dataDir, "Saves (default: a fresh temporary folder)");
  cli.add_option("--max-seconds", limits.gameSeconds,
                 "Give up on a level after this many game seconds")
      ->check(CheckSeconds);
  cli.add_option("--max-wall-seconds", limits.wallSeconds,
                 "Give up on a level after this many seconds of real time")
      ->check(CheckSeconds);
  cli.add_flag("--json", json, "Print JSON instead of a table");
  cli.add_flag("--check-invariants", check,
               "Check the game's rules and the save files after every level");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e) == 0 ? 0 : 2;
  }

  // A level that names nothing is refused before any folder or save is made.
  Resources::SetAssetDirectory(assets);
  std::optional<LevelChoice> chosen;
  if (!level.empty() && !(chosen = ChooseLevel(level))) return 2;
  const bool ownData = dataDir.empty();
  if (ownData) dataDir = ToolDataDirectory("pushtopia-sim");
  StartToolEngine(assets, dataDir, seed);
  auto* finger = Input::GetBackend<ScriptedInput>();

  if (!SceneManager::LoadBuildList() || !SceneManager::LoadScene(1)) return 1;
  for (int i = 0; i < 30; ++i)
    Frame();
  if (!CoreManager::Instance || !IngameLogic::Instance || !SessionData::data) {
    Debug::LogError("pushtopia-sim: the game scene did not start");
    return 1;
  }

  std::vector<LevelRun> runs;
  bool loadFailed = false;
  for (int i = 0; i < levels && !loadFailed; ++i) {
    if (chosen && !AimAtLevel(*chosen)) return 2;
    runs.push_back(PlayLevel(i, limits, *finger, check));
    loadFailed = runs.back().outcome == "load_failed";
  }
  int brokenLevels = 0;
  for (const LevelRun& r : runs)
    brokenLevels += r.broken.empty() ? 0 : 1;

  if (json) {
    nlohmann::json out = nlohmann::json::array();
    for (const LevelRun& r : runs) {
      nlohmann::json left = nlohmann::json::array();
      for (const Vector3& p : r.thingsLeft)
        left.push_back({p.x, p.y, p.z});
      out.push_back({{"level", r.level},
                     {"path", r.path},
                     {"outcome", r.outcome},
                     {"coins_dropped", r.coinsDropped},
                     {"coins_returned", r.coinsReturned},
                     {"gems_caught", r.gemsCaught},
                     {"seconds", r.seconds},
                     {"wall_seconds", r.wallSeconds},
                     {"physics_ms_mean", r.meanStepMs},
                     {"physics_ms_p99", r.p99StepMs},
                     {"coins_on_machine", r.coinsOnMachine},
                     {"rss_kb", r.rssKb},
                     {"things_left", left}});
    }
    std::printf("%s\n", out.dump(2).c_str());
  } else {
    std::printf("%-5s %-20s %-13s %8s %9s %5s %8s %10s %8s %9s\n", "level", "resource", "outcome",
                "dropped", "returned", "gems", "seconds", "physics ms", "p99 ms", "on machine");
    for (const LevelRun& r : runs) {
      std::printf("%-5d %-20s %-13s %8d %9d %5d %8.1f %10.2f %8.2f %9d\n", r.level, r.path.c_str(),
                  r.outcome.c_str(), r.coinsDropped, r.coinsReturned, r.gemsCaught, r.seconds,
                  r.meanStepMs, r.p99StepMs, r.coinsOnMachine);
    }
  }
  SceneManager::Shutdown();
  Resources::UnloadAll();
  if (ownData) std::filesystem::remove_all(dataDir);
  if (loadFailed) return 1;
  return brokenLevels > 0 ? 3 : 0;
}
