// Cost of one physics step of the coin machine: cylinder coins piled on a box floor between
// two walls, a kinematic pusher stroking back and forth at the back. Coins pushed over the
// front edge are dropped in again from above, so the count stays steady and the figure
// measures a full machine. Reported as time per fixed step.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/assets/SceneManager.h"
#include "platform/base/Debug.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/PlayerLoop.h"

namespace {

constexpr float kStep = 0.02f;
constexpr float kCoinRadius = 2.4f;
constexpr float kCoinHeight = 0.6f;

void Box(const char* name, const Vector3& at, const Vector3& size) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(at);
  go->AddComponent<BoxCollider>()->size = size;
}

// The drop spot for coin `i`: a grid over the middle of the machine, in layers.
Vector3 DropPoint(int i) {
  const int column = i % 6, row = (i / 6) % 5, layer = i / 30;
  return {static_cast<float>(column) * 5.5f - 13.75f, 2.0f + static_cast<float>(layer) * 1.2f,
          static_cast<float>(row) * 5.5f - 9.0f};
}

class Machine {
 public:
  explicit Machine(int coins) {
    SceneManager::Shutdown();
    PlayerLoop::Reset();
    Physics::ResetToDefaults();
    Box("Floor", {0, -0.5f, 0}, {40, 1, 60});
    Box("WallLeft", {-20.5f, 5, 0}, {1, 10, 60});
    Box("WallRight", {20.5f, 5, 0}, {1, 10, 60});
    GameObject* pusher = GameObject::Create("Pusher");
    pusher->transform()->SetPosition({0, 1.5f, -25});
    pusher->AddComponent<BoxCollider>()->size = {40, 3, 10};
    pusher_ = pusher->AddComponent<Rigidbody>();
    pusher_->isKinematic = true;
    for (int i = 0; i < coins; ++i) {
      GameObject* coin = GameObject::Create("Coin");
      coin->transform()->SetPosition(DropPoint(i));
      auto* shape = coin->AddComponent<CylinderCollider>();
      shape->radius = kCoinRadius;
      shape->height = kCoinHeight;
      auto* rb = coin->AddComponent<Rigidbody>();
      rb->mass = 5;
      coins_.push_back(rb);
    }
    for (int i = 0; i < 250; ++i)
      Step();
  }
  ~Machine() { SceneManager::Shutdown(); }

  void Step() {
    // A stroke of 10 units every 3 seconds.
    const float z = -25.0f + 5.0f * (1.0f - std::cos(static_cast<float>(steps_) * kStep * 2.094f));
    pusher_->MovePosition({0, 1.5f, z});
    Physics::Simulate(kStep);
    ++steps_;
    for (size_t i = 0; i < coins_.size(); ++i) {
      Rigidbody* rb = coins_[i];
      if (rb->position().y > -5.0f) continue;
      rb->transform()->SetPosition(DropPoint(static_cast<int>(i)) + Vector3(0, 8, 0));
      rb->SetVelocity({0, 0, 0});
      rb->SetAngularVelocity({0, 0, 0});
      ++redropped;
    }
  }

  int awake() const {
    int n = 0;
    for (const Rigidbody* rb : coins_)
      n += rb->IsSleeping() ? 0 : 1;
    return n;
  }

  long redropped = 0;

 private:
  Rigidbody* pusher_ = nullptr;
  std::vector<Rigidbody*> coins_;
  long steps_ = 0;
};

void BM_CoinMachineStep(benchmark::State& state) {
  Debug::SetLogLevel(LogLevel::Error);
  Machine machine(static_cast<int>(state.range(0)));
  long awakeSum = 0, steps = 0;
  for (auto _ : state) {
    machine.Step();
    awakeSum += machine.awake();
    ++steps;
  }
  state.counters["awake"] =
      steps > 0 ? static_cast<double>(awakeSum) / static_cast<double>(steps) : 0;
  state.counters["redropped"] = static_cast<double>(machine.redropped);
}

BENCHMARK(BM_CoinMachineStep)
    ->Arg(128)
    ->Arg(256)
    ->Arg(512)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
