// Costs of the object model: per-frame dispatch, delayed calls and prefab loading.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneManager.h"
#include "platform/base/Debug.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/PlayerLoop.h"

namespace {

// Update does almost nothing, so the timings show the cost of reaching it. The names given in
// Reflect are the ones used as text elsewhere: "angle" and "target" in the prefab, "Call" in the
// delayed calls.
class Spinner : public Behaviour {
 public:
  float angle = 0;
  int calls = 0;
  Ref<Transform> target;
  void Update() override { angle += 1.0f; }
  void Call() { ++calls; }
  static void Reflect(TypeInfo<Spinner>& t) {
    t.Field("angle", &Spinner::angle)
        .Field("target", &Spinner::target)
        .Method("Call", &Spinner::Call);
  }
};

}  // namespace

PT_REGISTER_COMPONENT(Spinner, Behaviour);

namespace {

// Clears whatever the previous benchmark left, then runs one frame so that first-frame work stays
// out of the timing. The pointers are valid only until the scene is shut down.
std::vector<Spinner*> MakeSpinners(int count) {
  SceneManager::Shutdown();
  PlayerLoop::Reset();
  std::vector<Spinner*> out;
  for (int i = 0; i < count; ++i)
    out.push_back(GameObject::Create("S")->AddComponent<Spinner>());
  PlayerLoop::Frame(1.0f / 60.0f);  // Start everyone
  return out;
}

// One whole frame of the player loop with N behaviours that have Update.
void BM_UpdateDispatch(benchmark::State& state) {
  MakeSpinners(static_cast<int>(state.range(0)));
  for (auto _ : state)
    PlayerLoop::Frame(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  SceneManager::Shutdown();
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Placing N delayed calls by name and running them all in the next frame.
void BM_DelayedCalls(benchmark::State& state) {
  // The calls are spread over 1000 objects, so 10000 calls put ten on each. The modulo below
  // relies on this same number.
  std::vector<Spinner*> spinners = MakeSpinners(1000);
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < count; ++i)
      spinners[static_cast<size_t>(i % 1000)]->Invoke("Call", 0.0f);
    // Has to be inside the timed loop, or the waiting calls would pile up from one iteration to
    // the next. The time therefore includes the 1000 Update calls as well.
    PlayerLoop::Frame(1.0f / 60.0f);
  }
  state.SetItemsProcessed(state.iterations() * count);
  SceneManager::Shutdown();
}
BENCHMARK(BM_DelayedCalls)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A prefab of 2 000 objects (40 groups of 49 children plus the groups and the root), each
// with a component carrying a field and a reference.
std::string WritePrefab() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "pushtopia-bench";
  std::filesystem::create_directories(dir / "resources/Bench");
  std::ofstream out(dir / "resources/Bench/big.prefab.json");
  out << R"({ "objects": [ { "name": "Root", "children": [)";
  int objects = 1;
  for (int g = 0; g < 40; ++g) {
    out << (g ? "," : "") << R"({ "name": "G)" << g << R"(", "children": [)";
    ++objects;
    // The limit trims the last group: 39 full groups and the root make 1951, the last group is
    // 1952, and 48 children bring it to 2000. Only the children carry a Spinner.
    for (int c = 0; c < 49 && objects < 2000; ++c, ++objects) {
      out << (c ? "," : "") << R"({ "name": "C)" << c
          << R"(", "transform": { "position": [1, 2, 3], "rotation": [0, 45, 0] },
             "components": [ { "type": "Spinner", "angle": 1.5, "target": { "ref": "Root/G)"
          << g << R"(" } } ] })";
    }
    out << "] }";
  }
  out << "] } ] }";
  // The stream closes as the function returns, so the file is complete before the caller loads it.
  // The result is the asset directory, not the file's path.
  return dir.string();
}

void BM_LoadPrefab2000(benchmark::State& state) {
  Resources::SetAssetDirectory(WritePrefab());
  SceneManager::Shutdown();
  for (auto _ : state) {
    // Drops the cached prefab so that each pass loads it again; this cost is part of the time.
    Resources::UnloadAll();
    auto prefab = Resources::Load<Prefab>("Bench/big");
    benchmark::DoNotOptimize(prefab);
  }
  Resources::UnloadAll();
}
BENCHMARK(BM_LoadPrefab2000)->Unit(benchmark::kMillisecond);

void BM_InstantiatePrefab2000(benchmark::State& state) {
  Resources::SetAssetDirectory(WritePrefab());
  SceneManager::Shutdown();
  auto prefab = Resources::Load<Prefab>("Bench/big");
  for (auto _ : state) {
    GameObject* clone = Object::Instantiate(prefab->root());
    // Destroying the copy isn't timed, but it must happen in every pass to keep the scene from
    // growing by 2000 objects each time.
    state.PauseTiming();
    Object::DestroyImmediate(clone);
    state.ResumeTiming();
  }
  Resources::UnloadAll();
}
BENCHMARK(BM_InstantiatePrefab2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
