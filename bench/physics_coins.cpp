// The coin machine (CoinMachine.h) stepped twice in one process: through our physics module
// with its PhysicsSettings, and through the plain default Bullet world. Then the levers of the
// platform notes, one at a time, through PhysicsSettings (and the coin shape as a 12-sided hull
// through MeshCollider). The "inplay" column shows the steady count of coins in the machine.
// Measures, never asserts. Run: bench_physics_coins [timed steps, 300] [lever coin counts...]
// with PT_BENCH_REPS (default 3) runs per figure, the fastest reported.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "CoinMachine.h"
#include "platform/app/Debug.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/PlayerLoop.h"
#include "platform/scene/SceneManager.h"

namespace {

using namespace coin_machine;

// ---- Our engine -------------------------------------------------------------------------

class EngineMachine {
 public:
  // Global state is cleared before the first object is made, so nothing from an earlier run
  // reaches this one. The settings and gravity are written after ResetToDefaults, because a reset
  // that came later would discard the lever being measured.
  EngineMachine(int coins, const PhysicsSettings& settings, bool hull) {
    SceneManager::Shutdown();
    PlayerLoop::Reset();
    Physics::ResetToDefaults();
    Physics::SetSettings(settings);
    Physics::gravity = {0, -kGravity, 0};
    // With its centre at y = -1 and a height of 2, the floor has its top face at y = 0 and spans x
    // from -30 to 30 and z from -10 to 52. The walls are one unit thick and centred at x = -30.5
    // and 30.5, so their inner faces meet the floor's edges.
    Box("Floor", {0, -1, 21}, {60, 2, 62});
    Box("WallLeft", {-30.5f, 10, 21}, {1, 20, 62});
    Box("WallRight", {30.5f, 10, 21}, {1, 20, 62});
    GameObject* pusher = GameObject::Create("Pusher");
    // A height of 4 centred at y = 2 rests the pusher's underside on the floor plane. Its width of
    // 58 leaves a gap of one unit at each wall, so it does not scrape along them.
    pusher->transform()->SetPosition({0, 2, 0});
    pusher->AddComponent<BoxCollider>()->size = {58, 4, 20};
    pusher_ = pusher->AddComponent<Rigidbody>();
    // As a kinematic body the pusher follows the positions it is given; coins piling up against it
    // cannot push it back.
    pusher_->isKinematic = true;
    pusher_->useGravity = false;
    // Two rings of 12 points, 30 degrees apart, at the coin's bottom and top faces: 24 points in
    // all. The corners lie on the coin's radius, so the flat sides run slightly inside the true
    // cylinder, at about 0.966 of the radius.
    std::vector<Vector3> points;
    for (int k = 0; k < 12; ++k) {
      const float a = static_cast<float>(k) * 6.2831853f / 12.0f;
      points.emplace_back(kCoinRadius * std::cos(a), -kCoinHeight * 0.5f,
                          kCoinRadius * std::sin(a));
      points.emplace_back(kCoinRadius * std::cos(a), kCoinHeight * 0.5f, kCoinRadius * std::sin(a));
    }
    // The body of coin i is stored at coins_[i] and starts at LayerPoint(i). The other methods
    // take the same index without a range check, so i must stay within 0 to coins - 1.
    for (int i = 0; i < coins; ++i) {
      GameObject* coin = GameObject::Create("Coin");
      const Vec p = LayerPoint(i);
      coin->transform()->SetPosition({p.x, p.y, p.z});
      if (hull) {
        coin->AddComponent<MeshCollider>()->points = points;
      } else {
        auto* shape = coin->AddComponent<CylinderCollider>();
        shape->radius = kCoinRadius;
        shape->height = kCoinHeight;
      }
      auto* rb = coin->AddComponent<Rigidbody>();
      rb->mass = kCoinMass;
      rb->drag = kDrag;
      rb->angularDrag = kAngularDrag;
      // A coin is thin compared with the distance it can fall in one step, so continuous detection
      // is used to catch contacts that a check at the end positions alone would miss.
      rb->collisionDetectionMode = CollisionDetectionMode::Continuous;
      coins_.push_back(rb);
    }
  }
  // pusher_ and coins_ are plain pointers to components of scene objects, which this shutdown
  // takes down. Two machines cannot exist side by side, because building the second one shuts down
  // the scene of the first.
  ~EngineMachine() { SceneManager::Shutdown(); }

  // z is the pusher's centre; its front face lies 10 units further on. Height and x stay as they
  // were set in the constructor.
  void MovePusher(float z) { pusher_->MovePosition({0, 2, z}); }
  void Step() { Physics::Simulate(kStep); }
  float CoinY(int i) const { return coins_[static_cast<size_t>(i)]->position().y; }
  void CoinYZ(int i, float& y, float& z) const {
    const Vector3 p = coins_[static_cast<size_t>(i)]->position();
    y = p.y;
    z = p.z;
  }
  bool Awake(int i) const { return !coins_[static_cast<size_t>(i)]->IsSleeping(); }
  // A sleeping body counts as exactly zero, so a velocity left over from before it fell asleep
  // cannot add to the jitter figure.
  double Speed(int i) const {
    const Rigidbody* rb = coins_[static_cast<size_t>(i)];
    return rb->IsSleeping() ? 0.0 : static_cast<double>(glm::length(rb->velocity()));
  }
  // Park and Drop differ only in gravity: a parked coin is not pulled down from the spot it is
  // given, while a dropped one falls from there.
  void Park(int i, const Vec& p) { Place(i, p, false); }
  void Drop(int i, const Vec& p) { Place(i, p, true); }

 private:
  static void Box(const char* name, const Vector3& at, const Vector3& size) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    go->AddComponent<BoxCollider>()->size = size;
  }
  // Moves a coin straight to p and lays it flat with the identity rotation (w comes first). Both
  // velocities are cleared so that the coin does not carry on with its old motion, and WakeUp
  // brings a sleeping body back into the simulation, where it would otherwise hang at its new
  // place.
  void Place(int i, const Vec& p, bool gravity) {
    Rigidbody* rb = coins_[static_cast<size_t>(i)];
    rb->useGravity = gravity;
    rb->transform()->SetPositionAndRotation({p.x, p.y, p.z}, Quaternion(1, 0, 0, 0));
    rb->SetVelocity({0, 0, 0});
    rb->SetAngularVelocity({0, 0, 0});
    rb->WakeUp();
  }

  Rigidbody* pusher_ = nullptr;
  std::vector<Rigidbody*> coins_;
};

// The machine is shared with other work, so each figure is the fastest of `gReps` identical
// runs (the simulation is deterministic; only the timing differs between them).
int gReps = 3;

// Each repetition builds a fresh machine, and its destructor runs before the next one is built, so
// all runs start from the same state. The first result is taken whole because best holds no
// measurement yet; Fastest merges the later ones into it.
Result RunEngine(int coins, int steps, const PhysicsSettings& settings, bool hull) {
  Result best;
  for (int k = 0; k < gReps; ++k) {
    EngineMachine m(coins, settings, hull);
    const Result r = Run(m, coins, steps);
    best = k == 0 ? r : Fastest(best, r);
  }
  return best;
}

void PrintRow(const char* label, int coins, const Result& r, const Result* base) {
  std::printf("%-24s %6d %9.3f %9.3f %8.1f %8.1f %9.4f %7ld", label, coins, r.mean, r.p99, r.awake,
              r.inPlay, r.jitter, r.redropped);
  // The ratio is left blank without a base or when the base mean is zero, which avoids a division
  // by zero. A mean of 1.5 ms against a base of 2.0 ms prints 0.75, so values below 1 are faster
  // than the base.
  if (base != nullptr && base->mean > 0) std::printf(" %7.2f", r.mean / base->mean);
  std::printf("\n");
}

void Header(const char* ratioName) {
  std::printf("%-24s %6s %9s %9s %8s %8s %9s %7s %7s\n", "run", "coins", "mean_ms", "p99_ms",
              "awake", "inplay", "jitter", "redrop", ratioName);
}

}  // namespace

int main(int argc, char** argv) {
  Debug::SetLogLevel(LogLevel::Error);
  // atoi gives 0 for text that is not a number, so the lower bounds here and below also catch
  // mistyped arguments: steps become 10, repetitions 1 and a lever's coin count 1.
  const int steps = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
  if (const char* reps = std::getenv("PT_BENCH_REPS")) gReps = std::max(1, std::atoi(reps));
  std::vector<int> leverCounts;
  for (int a = 2; a < argc; ++a)
    leverCounts.push_back(std::max(1, std::atoi(argv[a])));
  if (leverCounts.empty()) leverCounts = {512, 1024};
  std::printf(
      "coin machine, 0.02 s steps: %d warm-up, %d timed, fastest of %d runs; jitter = mean "
      "speed (u/s) of coins lying on the floor at z > %.0f\n\n",
      kWarmSteps, steps, gReps, static_cast<double>(kRestZ));

  Header("ours/def");
  for (int coins : {128, 256, 512, 1024}) {
    // The plain Bullet run comes first because it is the base of the ratio in the row after it;
    // its own row has no ratio.
    const Result def = RunPlainBullet(coins, steps, gReps);
    const Result ours = RunEngine(coins, steps, PhysicsSettings{}, false);
    PrintRow("default Bullet", coins, def, nullptr);
    PrintRow("ours (PhysicsSettings)", coins, ours, &def);
    std::fflush(stdout);
  }

  struct Lever {
    const char* name;
    PhysicsSettings s;
    bool hull;
  };
  std::vector<Lever> levers;
  // Every lever starts from a new PhysicsSettings and applies its one change to that, so changes
  // never add up from one entry to the next.
  auto add = [&](const char* name, auto change, bool hull = false) {
    PhysicsSettings s;
    change(s);
    levers.push_back({name, s, hull});
  };
  add("splitImpulse on", [](PhysicsSettings& s) { s.splitImpulse = true; });
  // The x2 and x0.5 labels take 0.8 and 1.0 as the starting thresholds. The values are written out
  // rather than computed, so a change to the defaults means updating these entries too.
  add("sleep thr x2 (1.6/2.0)", [](PhysicsSettings& s) {
    s.sleepLinearThreshold = 1.6f;
    s.sleepAngularThreshold = 2.0f;
  });
  add("sleep thr x0.5", [](PhysicsSettings& s) {
    s.sleepLinearThreshold = 0.4f;
    s.sleepAngularThreshold = 0.5f;
  });
  add("sleepTime 0.5", [](PhysicsSettings& s) { s.sleepTime = 0.5f; });
  add("sleepTime 2.0", [](PhysicsSettings& s) { s.sleepTime = 2.0f; });
  add("iterations 5", [](PhysicsSettings& s) { s.solverIterations = 5; });
  add("iterations 20", [](PhysicsSettings& s) { s.solverIterations = 20; });
  // The settings stay at their defaults here; only the hull flag differs, which makes the coin's
  // shape the single change.
  add(
      "12-sided hull coin", [](PhysicsSettings&) {}, true);
  for (int coins : leverCounts) {
    std::printf("\nlevers, one at a time from our defaults, %d coins\n", coins);
    Header("x_ours");
    // The base is measured again for each coin count, since a ratio means something only between
    // runs of the same size. It is printed against itself, so its last column reads 1.00.
    const Result base = RunEngine(coins, steps, PhysicsSettings{}, false);
    PrintRow("ours as is", coins, base, &base);
    for (const Lever& l : levers) {
      const Result r = RunEngine(coins, steps, l.s, l.hull);
      PrintRow(l.name, coins, r, &base);
      std::fflush(stdout);
    }
  }
  return 0;
}
