// Start-up: loading the game scene over existing saves and stepping to the prepared menu.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "look/WeatherManager.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneManager.h"
#include "platform/base/Debug.h"
#include "platform/scene/PlayerLoop.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/PlayerPrefs.h"

namespace {

void BM_BootToMenu(benchmark::State& state) {
  const auto saves = std::filesystem::temp_directory_path() / "pushtopia-bench-saves";
  // Emptying the directory before it is set and the prefs are reloaded keeps saves left by an
  // interrupted run out of this one.
  std::filesystem::remove_all(saves);
  DataDirectory::Set(saves.string());
  PlayerPrefs::Reload();
  Resources::SetAssetDirectory(PT_ASSET_DIR);
  Debug::SetLogLevel(LogLevel::Warning);
  SceneManager::LoadBuildList();
  int frames = 0;
  for (auto _ : state) {
    SceneManager::LoadScene(1);
    // The cap of 60 frames ends the wait if the menu never gets ready, in which case the counter
    // reads 60. `frames` lives outside the timing loop, so the counter reports the last iteration
    // alone.
    for (frames = 0;
         !(WeatherManager::Instance && WeatherManager::Instance->picks > 0) && frames < 60;
         ++frames) {
      PlayerLoop::Frame(1.0f / 60.0f);
    }
  }
  state.counters["frames_to_menu"] = frames;
  SceneManager::Shutdown();
  std::filesystem::remove_all(saves);
}
BENCHMARK(BM_BootToMenu)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
