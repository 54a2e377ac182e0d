// Save-file cost for a 64 KB document: writing the cached document back (StoreCachedFile, an
// atomic replace with fsync), reading it into the cache (CacheFile), and one keyed save into the
// file (read, change, replace). Measures only.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/storage/SaveFile.h"

namespace {

constexpr int kLevels = 124;  // enough levels of per-level keys for about 64 KB of JSON

// A fresh directory for the benchmark's files, removed when the benchmark ends.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pushtopia-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

SaveSettings Settings(const ScratchDir& dir, SaveLocation location) {
  SaveSettings settings;
  settings.directory = dir.path();
  settings.location = location;
  return settings;
}

// Per-level counters, a name, a history array and a [2, n] grid: the mix a real save holds.
void FillCache(const SaveSettings& cached) {
  for (int level = 0; level < kLevels; ++level) {
    const std::string prefix = "level_" + std::to_string(level) + "_";
    SaveFile::Save(prefix + "coins", level * 1000 + 17, cached);
    SaveFile::Save(prefix + "best_time", 12.5f + static_cast<float>(level) * 0.37f, cached);
    SaveFile::Save(prefix + "finished", level % 2 == 0, cached);
    SaveFile::Save(prefix + "name", "Level " + std::to_string(level) + " – Küste", cached);
    std::vector<int> history(24);
    for (int i = 0; i < 24; ++i)
      history[static_cast<size_t>(i)] = level * 131 + i * 7;
    SaveFile::Save(prefix + "history", history, cached);
    IntGrid grid(2, 12);
    for (int c = 0; c < 12; ++c)
      grid.At(1, c) = c * level;
    SaveFile::Save(prefix + "rows", grid, cached);
  }
}

double FileBytes(const SaveSettings& settings) {
  std::error_code ec;
  return static_cast<double>(std::filesystem::file_size(settings.FullPath(), ec));
}

void BM_StoreCachedFile64KB(benchmark::State& state) {
  ScratchDir dir;
  const SaveSettings cached = Settings(dir, SaveLocation::Cache);
  FillCache(cached);
  for (auto _ : state) {
    benchmark::DoNotOptimize(SaveFile::StoreCachedFile(cached));
  }
  state.counters["file_bytes"] = FileBytes(cached);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(FileBytes(cached)));
}
BENCHMARK(BM_StoreCachedFile64KB)->Unit(benchmark::kMicrosecond);

void BM_CacheFile64KB(benchmark::State& state) {
  ScratchDir dir;
  const SaveSettings cached = Settings(dir, SaveLocation::Cache);
  FillCache(cached);
  SaveFile::StoreCachedFile(cached);
  for (auto _ : state) {
    benchmark::DoNotOptimize(SaveFile::CacheFile(cached));
  }
  state.counters["file_bytes"] = FileBytes(cached);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(FileBytes(cached)));
}
BENCHMARK(BM_CacheFile64KB)->Unit(benchmark::kMicrosecond);

void BM_SaveKeyInto64KBFile(benchmark::State& state) {
  ScratchDir dir;
  const SaveSettings cached = Settings(dir, SaveLocation::Cache);
  FillCache(cached);
  SaveFile::StoreCachedFile(cached);
  const SaveSettings onDisk = Settings(dir, SaveLocation::File);
  int coins = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SaveFile::Save("coins", ++coins, onDisk));
  }
  state.counters["file_bytes"] = FileBytes(onDisk);
}
BENCHMARK(BM_SaveKeyInto64KBFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
