// The coin scenes (CoinMachine.h) stepped in one process through the plain default Bullet world
// and through our physics module, with its helper threads and on one thread. Then the levers of
// the platform notes on the machine, one at a time, through PhysicsSettings (and the coin shape
// as a 12-sided hull through MeshCollider). The "inplay" column shows the steady count of coins
// in play. Measures, never asserts. Run: bench_physics_coins --help.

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

#include <CLI/CLI.hpp>

#include "CoinMachine.h"
#include "platform/assets/SceneManager.h"
#include "platform/base/Debug.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/PlayerLoop.h"

namespace {

using namespace coin_machine;

// ---- Our engine -------------------------------------------------------------------------

class EngineMachine {
 public:
  // Builds the scene in the engine's global state, so only one EngineMachine can exist at a time:
  // a second one would shut down the first one's objects and leave its pointers dangling. Settings
  // and gravity are applied after the reset, which would otherwise undo them.
  EngineMachine(const CoinScene& scene, const PhysicsSettings& settings, bool hull) {
    SceneManager::Shutdown();
    PlayerLoop::Reset();
    Physics::ResetToDefaults();
    Physics::SetSettings(settings);
    Physics::gravity = {0, -kGravity, 0};
    for (const Box& b : scene.statics) {
      GameObject* go = GameObject::Create("Static");
      go->transform()->SetPosition(ToVector(b.at));
      // The scene gives half extents while the collider takes full edge lengths, so a half extent
      // of 20 becomes a size of 40.
      go->AddComponent<BoxCollider>()->size = ToVector(b.half) * 2.0f;
    }
    // Without a plate `pusher_` stays null, and MovePlate dereferences it unchecked, so MovePlate
    // may be called only for scenes that have a plate.
    if (scene.plate != PlateMotion::None) {
      GameObject* pusher = GameObject::Create("Pusher");
      pusher->transform()->SetPosition(ToVector(scene.plateBox.at));
      pusher->AddComponent<BoxCollider>()->size = ToVector(scene.plateBox.half) * 2.0f;
      pusher_ = pusher->AddComponent<Rigidbody>();
      pusher_->isKinematic = true;
      pusher_->useGravity = false;
    }
    // The hull is two rings of 12 points, 30 degrees apart, at half the coin's height below and
    // above its centre: 24 points in all. For k = 3 the angle is 90 degrees, which puts a pair at
    // x = 0, z = kCoinRadius.
    std::vector<Vector3> points;
    for (int k = 0; k < 12; ++k) {
      const float a = static_cast<float>(k) * 6.2831853f / 12.0f;
      points.emplace_back(kCoinRadius * std::cos(a), -kCoinHeight * 0.5f,
                          kCoinRadius * std::sin(a));
      points.emplace_back(kCoinRadius * std::cos(a), kCoinHeight * 0.5f, kCoinRadius * std::sin(a));
    }
    for (int i = 0; i < scene.coins(); ++i) {
      GameObject* coin = GameObject::Create("Coin");
      // Coins without a start position of their own are placed at their parking spot, so the
      // number of bodies is the full coin count from the first step.
      const Vec p = i < static_cast<int>(scene.starts.size()) ? scene.starts[static_cast<size_t>(i)]
                                                              : ParkPoint(i);
      coin->transform()->SetPosition(ToVector(p));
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
      // Coins are thin, so one falling fast could cross a surface between two steps if contacts
      // were tested only at the end positions.
      rb->collisionDetectionMode = CollisionDetectionMode::Continuous;
      // Coins are appended in creation order, so index i here is the same i that Coin, Park and
      // Drop receive.
      coins_.push_back(rb);
    }
  }
  ~EngineMachine() { SceneManager::Shutdown(); }

  void MovePlate(const Vec& at) { pusher_->MovePosition(ToVector(at)); }
  void Step() { Physics::Simulate(kStep); }
  // Besides position, reports the height component of the coin's own up axis: 1 when it lies flat,
  // 0 when it stands on edge, -1 when it is upside down. A sleeping coin reports speed 0 whatever
  // velocity its body still holds.
  CoinState Coin(int i) const {
    const Rigidbody* rb = coins_[static_cast<size_t>(i)];
    const Vector3 p = rb->position();
    const bool awake = !rb->IsSleeping();
    return {{p.x, p.y, p.z},
            (rb->rotation() * Vector3(0, 1, 0)).y,
            awake ? static_cast<double>(glm::length(rb->velocity())) : 0.0,
            awake};
  }
  void Park(int i, const Vec& p) { Place(i, p, false); }
  void Drop(int i, const Vec& p) { Place(i, p, true); }

 private:
  static Vector3 ToVector(const Vec& v) { return {v.x, v.y, v.z}; }
  // Shared by Park and Drop, which differ only in gravity: a parked coin has none and so does not
  // fall from its spot. The coin is laid flat and both velocities are cleared, or it would carry
  // its old motion to the new place. Waking comes last because a body that fell asleep earlier
  // would otherwise not be simulated from there.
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

// Each repetition builds a fresh machine, and the old one is destroyed at the end of the loop body
// before the next is constructed, as the shared engine state requires. The first result is taken
// as it is, so the empty `best` never competes in Fastest.
Result RunEngine(const CoinScene& scene, int steps, const PhysicsSettings& settings, bool hull) {
  Result best;
  for (int k = 0; k < gReps; ++k) {
    EngineMachine m(scene, settings, hull);
    const Result r = Run(m, scene, steps);
    best = k == 0 ? r : Fastest(best, r);
  }
  return best;
}

void PrintRow(const char* scene, const char* label, int coins, const Result& r,
              const Result* base) {
  std::printf("%-8s %-22s %5d %8.3f %8.3f %8.3f %7.3f %8.4f %7.1f %8.4f %6.0f %6.0f %6ld", scene,
              label, coins, r.mean, r.p99, r.cpu, r.cpuAfter, r.rest, r.resting, r.jitter, r.awake,
              r.inPlay, r.redropped);
  if (base != nullptr && base->mean > 0 && base->cpu > 0)
    std::printf(" %6.2f %6.2f", r.mean / base->mean, r.cpu / base->cpu);
  std::printf("\n");
}

// The field widths mirror those in PrintRow, so a column changed in one must be changed in the
// other. `ratioName` titles the mean-time ratio, whose base differs between the two tables.
void Header(const char* ratioName) {
  std::printf("%-8s %-22s %5s %8s %8s %8s %7s %8s %7s %8s %6s %6s %6s %6s %6s\n", "scene", "run",
              "coins", "mean_ms", "p99_ms", "cpu_ms", "after", "rest", "resting", "jitter", "awake",
              "inplay", "redrop", ratioName, "cpu");
}

std::vector<int> Numbers(const std::string& list) {
  std::vector<int> out;
  // For "512,1024" the first comma is at 3, giving 512, and the search resumes at 4. No further
  // comma is found, so the end is clamped to the length 8, giving 1024, and 9 ends the loop. An
  // empty list gives no numbers, and a trailing comma adds none.
  for (size_t at = 0; at < list.size();) {
    const size_t comma = std::min(list.find(',', at), list.size());
    // Text that is not a number parses as 0 and is raised to 1, as are negative values, so
    // "256,,512" yields 256, 1 and 512.
    out.push_back(std::max(1, std::atoi(list.substr(at, comma - at).c_str())));
    at = comma + 1;
  }
  return out;
}

// How the plate pushes: two coins lying in front of it through one stroke out and back, their
// z every 0.1 s, to compare a change's push with its parent's.
void PushTrace() {
  CoinScene scene = MachineScene(0);
  // A height of half a coin puts each coin's underside at y = 0, so the trace starts with both
  // lying flat rather than falling.
  scene.starts = {{0, kCoinHeight * 0.5f, 16.0f}, {12, kCoinHeight * 0.5f, 24.0f}};
  EngineMachine m(scene, PhysicsSettings{}, false);
  PusherPath path;
  std::printf("push trace: step plate_z, then z and height of each coin\n");
  for (int s = 0; s < 200; ++s) {
    const Vec plate = PlateAt(scene, path, s);
    // The plate's target is set before the step so that this step carries the plate there and
    // pushes the coins on the way.
    m.MovePlate(plate);
    m.Step();
    // Prints after steps 5, 10 and so on up to 200, which makes 40 rows.
    if (s % 5 == 4)
      std::printf(
          "%4d %7.2f %7.2f %5.2f %7.2f %5.2f\n", s + 1, static_cast<double>(plate.z),
          static_cast<double>(m.Coin(0).position.z), static_cast<double>(m.Coin(0).position.y),
          static_cast<double>(m.Coin(1).position.z), static_cast<double>(m.Coin(1).position.y));
  }
}

}  // namespace

int main(int argc, char** argv) {
  Debug::SetLogLevel(LogLevel::Error);
  int steps = 300;
  std::string sceneList = "machine,pile,drop", counts = "256,512,1024", leverList = "512,1024";
  CLI::App app{"The coin scenes through our physics and through plain default Bullet"};
  app.add_option("--steps", steps, "timed steps of each run, after the warm-up");
  app.add_option("--scenes", sceneList, "scenes to run: machine, pile, drop");
  app.add_option("--coins", counts, "coin counts of each scene, comma-separated");
  app.add_option("--levers", leverList, "coin counts for the levers on the machine, or none");
  app.add_option("--reps", gReps, "runs of each figure, the fastest reported");
  std::string runList = "default,helpers,one";
  app.add_option("--runs", runList, "runs of each scene: default (Bullet), helpers, one (thread)");
  bool pushTrace = false;
  app.add_flag("--push-trace", pushTrace, "print how the plate pushes two coins, and stop");
  CLI11_PARSE(app, argc, argv);
  if (pushTrace) {
    PushTrace();
    return 0;
  }
  // RunEngine with zero repetitions would return an empty result, so at least one run is forced,
  // and at least 10 steps are timed.
  steps = std::max(10, steps);
  gReps = std::max(1, gReps);
  std::printf(
      "0.02 s steps: %d warm-up, %d timed, fastest of %d runs. cpu_ms: the process's CPU time "
      "in a step (all threads); after: its helpers' CPU time between steps; rest: median "
      "speed (u/s) of coins lying flat that have been no faster than %.1f u/s for %.0f s, "
      "resting: how many a step; cpu: the CPU ratio to default Bullet's; "
      "jitter: mean speed of the machine's coins on the floor at z > %.0f\n\n",
      kWarmSteps, steps, gReps, static_cast<double>(kTouchSpeed),
      kUntouchedSteps * static_cast<double>(kStep), static_cast<double>(kRestZ));

  Header("/def");
  PhysicsSettings oneThread;
  oneThread.contactThreads = 0;
  // Helpers taken by the work as they once were by default, one for each 128 awake bodies, to
  // show what they cost beside one thread.
  PhysicsSettings helped;
  helped.awakeBodiesPerHelper = 128;
  for (const std::string name : {"machine", "pile", "drop"}) {
    // The option is searched as text, so the scenes run in this loop's order whatever order the
    // user lists them in.
    if (sceneList.find(name) == std::string::npos) continue;
    for (int coins : Numbers(counts)) {
      const CoinScene scene = name == "machine" ? MachineScene(coins)
                              : name == "pile"  ? PileScene(coins)
                                                : DropScene(coins);
      const bool withDefault = runList.find("default") != std::string::npos;
      // Stays empty when the default run is left out. It is still passed as the base below, where
      // PrintRow's check for positive figures decides whether ratios appear.
      Result def;
      if (withDefault) {
        def = RunPlainBullet(scene, steps, gReps);
        PrintRow(scene.name, "default Bullet", coins, def, nullptr);
      }
      if (runList.find("helpers") != std::string::npos)
        PrintRow(scene.name, "ours, helpers", coins, RunEngine(scene, steps, helped, false), &def);
      if (runList.find("one") != std::string::npos)
        PrintRow(scene.name, "ours, one thread", coins, RunEngine(scene, steps, oneThread, false),
                 &def);
      // Runs can take long, so finished rows are pushed out at once, even when the output goes to
      // a file or pipe.
      std::fflush(stdout);
    }
  }

  // One variation of the machine run. `s` is a complete set of settings rather than a difference,
  // and `hull` swaps the coin's collider, which the settings can't express.
  struct Lever {
    const char* name;
    PhysicsSettings s;
    bool hull;
  };
  std::vector<Lever> levers;
  // Every lever starts from fresh default settings, so changes do not accumulate from one to the
  // next. Only the name's pointer is stored, so it must outlive the list, as string literals do.
  auto add = [&](const char* name, auto change, bool hull = false) {
    PhysicsSettings s;
    change(s);
    levers.push_back({name, s, hull});
  };
  add("splitImpulse on", [](PhysicsSettings& s) { s.splitImpulse = true; });
  // The factors in this label and the next are relative to 0.8 linear and 1.0 angular: doubled
  // they give 1.6 and 2.0, halved 0.4 and 0.5. The values are written out, so they do not follow
  // if the defaults change.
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
  add(
      "12-sided hull coin", [](PhysicsSettings&) {}, true);
  // Only the exact word ends the program here; anything else goes to Numbers, where unreadable
  // text would become a run with one coin.
  if (leverList == "none") return 0;
  for (int coins : Numbers(leverList)) {
    std::printf("\nlevers on the machine, one at a time from our defaults, %d coins\n", coins);
    Header("x_ours");
    const CoinScene scene = MachineScene(coins);
    const Result base = RunEngine(scene, steps, PhysicsSettings{}, false);
    // The base is compared with itself, so its ratios print as 1.00 and the rows below read
    // directly against it.
    PrintRow(scene.name, "ours as is", coins, base, &base);
    for (const Lever& l : levers) {
      const Result r = RunEngine(scene, steps, l.s, l.hull);
      PrintRow(scene.name, l.name, coins, r, &base);
      std::fflush(stdout);
    }
  }
  return 0;
}
