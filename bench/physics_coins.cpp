// The coin machine stepped twice in one process: through our physics module with its
// PhysicsSettings, and through a plain default Bullet world built here (btDiscreteDynamicsWorld,
// default solver, btCylinderShape). Then the levers of the platform notes, one at a time,
// through PhysicsSettings (and the coin shape as a 12-sided hull through MeshCollider).
//
// Scene: the game's machine layout (floor 60 x 62 ending at z 52, side walls, a 58 x 4 x 20
// kinematic plate stroking z 0..27.5 with the game's ease-out), the game's gravity of 100,
// coins r 2.4 h 0.6 mass 1000, drag 0.25, angular drag 2, swept against tunnelling as the
// game's are. The coins start as flat layers at rest in front of the plate; coins that
// fall over the edge are parked and dropped back in every 0.15 s, so the count in the machine
// stays steady (the "inplay" column shows it). Only the step is timed; the bookkeeping is not.
// Measures, never asserts. Run: bench_physics_coins [timed steps, 300] [lever coin counts...]
// with PT_BENCH_REPS (default 3) runs per figure, the fastest reported.

#include <btBulletDynamicsCommon.h>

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

constexpr float kStep = 0.02f;
constexpr float kGravity = 100.0f;
constexpr float kCoinRadius = 2.4f;
constexpr float kCoinHeight = 0.6f;
constexpr float kCoinMass = 1000.0f;
constexpr float kDrag = 0.25f;
constexpr float kAngularDrag = 2.0f;
constexpr float kDropInterval = 0.15f;
constexpr int kWarmSteps = 150;
// Coins in this band are far beyond the plate's reach (its front edge stops at 37.5): they
// should lie still, and their mean speed is the jitter figure.
constexpr float kRestZ = 45.0f;
constexpr float kRestTopY = 0.7f;

// The game's plate motion at a fixed 0.02 s: each stroke's lerp factor grows as it goes.
class PusherPath {
 public:
  float Next() {
    if (newDirection_) {
      newDirection_ = false;
      speed_ = 1.0f;
      target_ = forward_ ? 0.0f : 27.5f;
      forward_ = !forward_;
    }
    speed_ += 2.5f * kStep;
    z_ = z_ + (target_ - z_) * std::clamp(speed_ * kStep, 0.0f, 1.0f);
    if (std::fabs(z_ - target_) < 0.1f) newDirection_ = true;
    return z_;
  }

 private:
  float z_ = 0, target_ = 0, speed_ = 0;
  bool forward_ = false, newDirection_ = true;
};

struct Vec {
  float x, y, z;
};

// Resting layers in front of the plate, odd layers offset by half a cell.
Vec LayerPoint(int i) {
  constexpr int kColumns = 11, kRows = 8;
  const int layer = i / (kColumns * kRows), cell = i % (kColumns * kRows);
  const float shift = (layer % 2) ? 2.5f : 0.0f;
  const float x = -25.5f + static_cast<float>(cell % kColumns) * 5.1f + shift * 0.5f;
  const float z = 13.0f + static_cast<float>(cell / kColumns) * 5.1f + shift;
  return {x, kCoinHeight * 0.5f + static_cast<float>(layer) * (kCoinHeight + 0.02f), z};
}

// Deterministic drop spots above the plate's front half.
struct Dropper {
  uint32_t state = 12345u;
  float Unit() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.0f;
  }
  Vec Next() { return {-24.0f + 48.0f * Unit(), 14.0f, 15.0f + 15.0f * Unit()}; }
};

Vec ParkPoint(int i) {
  return {1000.0f + static_cast<float>(i % 32) * 8.0f, 0.0f,
          1000.0f + static_cast<float>(i / 32) * 8.0f};
}

struct Result {
  double mean = 0, p99 = 0, awake = 0, jitter = 0, inPlay = 0;
  long redropped = 0;
};

// Shared run loop; `W` provides Setup, Step (timed), coin queries and moves.
template <typename W>
Result Run(W& w, int coins, int steps) {
  PusherPath path;
  Dropper dropper;
  std::deque<int> parked;
  std::vector<bool> isParked(static_cast<size_t>(coins), false);
  std::vector<double> times;
  times.reserve(static_cast<size_t>(steps));
  double awakeSum = 0, jitterSum = 0, inPlaySum = 0;
  long jitterCount = 0, redropped = 0;
  // The drop clock counts 0.15 s in whole steps of 0.02 s with the remainder carried.
  float dropClock = 0;
  for (int s = 0; s < kWarmSteps + steps; ++s) {
    w.MovePusher(path.Next());
    const auto t0 = std::chrono::steady_clock::now();
    w.Step();
    const auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < coins; ++i) {
      if (isParked[static_cast<size_t>(i)]) continue;
      if (w.CoinY(i) > -5.0f) continue;
      const Vec p = ParkPoint(i);
      w.Park(i, p);
      isParked[static_cast<size_t>(i)] = true;
      parked.push_back(i);
    }
    // Every 0.15 s the fallen coins go back in, stacked above distinct spots over the plate.
    dropClock += kStep;
    if (dropClock >= kDropInterval - 1e-4f) {
      dropClock -= kDropInterval;
      for (int k = 0; !parked.empty(); ++k) {
        const int i = parked.front();
        parked.pop_front();
        isParked[static_cast<size_t>(i)] = false;
        Vec p = dropper.Next();
        p.y += 1.0f * static_cast<float>(k);
        w.Drop(i, p);
        ++redropped;
      }
    }
    if (s < kWarmSteps) continue;
    times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    int awake = 0, inPlay = 0;
    for (int i = 0; i < coins; ++i) {
      if (isParked[static_cast<size_t>(i)]) continue;
      ++inPlay;
      awake += w.Awake(i) ? 1 : 0;
      float y = 0, z = 0;
      w.CoinYZ(i, y, z);
      if (z > kRestZ && y < kRestTopY && y > 0) {
        jitterSum += w.Speed(i);
        ++jitterCount;
      }
    }
    awakeSum += awake;
    inPlaySum += inPlay;
  }
  Result r;
  double sum = 0;
  for (double t : times)
    sum += t;
  r.mean = times.empty() ? 0 : sum / static_cast<double>(times.size());
  std::sort(times.begin(), times.end());
  if (!times.empty())
    r.p99 = times[std::min(times.size() - 1,
                           static_cast<size_t>(0.99 * static_cast<double>(times.size())))];
  r.awake = steps > 0 ? awakeSum / steps : 0;
  r.inPlay = steps > 0 ? inPlaySum / steps : 0;
  r.jitter = jitterCount > 0 ? jitterSum / static_cast<double>(jitterCount) : 0;
  r.redropped = redropped;
  return r;
}

// ---- Our engine -------------------------------------------------------------------------

class EngineMachine {
 public:
  EngineMachine(int coins, const PhysicsSettings& settings, bool hull) {
    SceneManager::Shutdown();
    PlayerLoop::Reset();
    Physics::ResetToDefaults();
    Physics::SetSettings(settings);
    Physics::gravity = {0, -kGravity, 0};
    Box("Floor", {0, -1, 21}, {60, 2, 62});
    Box("WallLeft", {-30.5f, 10, 21}, {1, 20, 62});
    Box("WallRight", {30.5f, 10, 21}, {1, 20, 62});
    GameObject* pusher = GameObject::Create("Pusher");
    pusher->transform()->SetPosition({0, 2, 0});
    pusher->AddComponent<BoxCollider>()->size = {58, 4, 20};
    pusher_ = pusher->AddComponent<Rigidbody>();
    pusher_->isKinematic = true;
    pusher_->useGravity = false;
    std::vector<Vector3> points;
    for (int k = 0; k < 12; ++k) {
      const float a = static_cast<float>(k) * 6.2831853f / 12.0f;
      points.emplace_back(kCoinRadius * std::cos(a), -kCoinHeight * 0.5f,
                          kCoinRadius * std::sin(a));
      points.emplace_back(kCoinRadius * std::cos(a), kCoinHeight * 0.5f, kCoinRadius * std::sin(a));
    }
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
      rb->collisionDetectionMode = CollisionDetectionMode::Continuous;
      coins_.push_back(rb);
    }
  }
  ~EngineMachine() { SceneManager::Shutdown(); }

  void MovePusher(float z) { pusher_->MovePosition({0, 2, z}); }
  void Step() { Physics::Simulate(kStep); }
  float CoinY(int i) const { return coins_[static_cast<size_t>(i)]->position().y; }
  void CoinYZ(int i, float& y, float& z) const {
    const Vector3 p = coins_[static_cast<size_t>(i)]->position();
    y = p.y;
    z = p.z;
  }
  bool Awake(int i) const { return !coins_[static_cast<size_t>(i)]->IsSleeping(); }
  double Speed(int i) const {
    const Rigidbody* rb = coins_[static_cast<size_t>(i)];
    return rb->IsSleeping() ? 0.0 : static_cast<double>(glm::length(rb->velocity()));
  }
  void Park(int i, const Vec& p) { Place(i, p, false); }
  void Drop(int i, const Vec& p) { Place(i, p, true); }

 private:
  static void Box(const char* name, const Vector3& at, const Vector3& size) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    go->AddComponent<BoxCollider>()->size = size;
  }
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

// ---- A plain default Bullet world ------------------------------------------------------

// Bullet damping is v * (1 - d)^dt; this d gives the engine's v / (1 + drag * dt) at 50 Hz.
float DampingFor(float drag) {
  return 1.0f - std::pow(1.0f + drag * kStep, -1.0f / kStep);
}

class BulletMachine {
 public:
  explicit BulletMachine(int coins) {
    // Our module sets this global from PhysicsSettings::sleepTime; Bullet's own default is 2.
    gDeactivationTime = 2.0f;
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get());
    world_->setGravity(btVector3(0, -kGravity, 0));
    Static(btVector3(0, -1, 21), btVector3(30, 1, 31));
    Static(btVector3(-30.5f, 10, 21), btVector3(0.5f, 10, 31));
    Static(btVector3(30.5f, 10, 21), btVector3(0.5f, 10, 31));
    pusherShape_ = std::make_unique<btBoxShape>(btVector3(29, 2, 10));
    pusherMotion_ = std::make_unique<btDefaultMotionState>(
        btTransform(btQuaternion::getIdentity(), btVector3(0, 2, 0)));
    pusher_ = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(0, pusherMotion_.get(), pusherShape_.get()));
    pusher_->setCollisionFlags(pusher_->getCollisionFlags() |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
    pusher_->setActivationState(DISABLE_DEACTIVATION);
    pusher_->setFriction(kFriction);
    world_->addRigidBody(pusher_.get());
    coinShape_ =
        std::make_unique<btCylinderShape>(btVector3(kCoinRadius, kCoinHeight * 0.5f, kCoinRadius));
    btVector3 inertia(0, 0, 0);
    coinShape_->calculateLocalInertia(kCoinMass, inertia);
    for (int i = 0; i < coins; ++i) {
      const Vec p = LayerPoint(i);
      btRigidBody::btRigidBodyConstructionInfo info(kCoinMass, nullptr, coinShape_.get(), inertia);
      info.m_startWorldTransform =
          btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
      info.m_linearDamping = DampingFor(kDrag);
      info.m_angularDamping = DampingFor(kAngularDrag);
      info.m_friction = kFriction;
      auto body = std::make_unique<btRigidBody>(info);
      // The same sweep as the engine's Continuous mode, so both worlds keep their coins.
      body->setCcdMotionThreshold(kCoinHeight * 0.5f);
      body->setCcdSweptSphereRadius(kCoinHeight * 0.4f);
      world_->addRigidBody(body.get());
      coins_.push_back(std::move(body));
    }
  }
  ~BulletMachine() {
    for (auto& c : coins_)
      world_->removeRigidBody(c.get());
    world_->removeRigidBody(pusher_.get());
    for (auto& s : statics_)
      world_->removeRigidBody(s.get());
  }

  void MovePusher(float z) {
    pusherMotion_->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 2, z)));
  }
  void Step() { world_->stepSimulation(kStep, 1, kStep); }
  float CoinY(int i) const {
    return coins_[static_cast<size_t>(i)]->getWorldTransform().getOrigin().y();
  }
  void CoinYZ(int i, float& y, float& z) const {
    const btVector3& p = coins_[static_cast<size_t>(i)]->getWorldTransform().getOrigin();
    y = p.y();
    z = p.z();
  }
  bool Awake(int i) const { return coins_[static_cast<size_t>(i)]->isActive(); }
  double Speed(int i) const {
    const btRigidBody& b = *coins_[static_cast<size_t>(i)];
    return b.isActive() ? static_cast<double>(b.getLinearVelocity().length()) : 0.0;
  }
  void Park(int i, const Vec& p) { Place(i, p, btVector3(0, 0, 0)); }
  void Drop(int i, const Vec& p) { Place(i, p, btVector3(0, -kGravity, 0)); }

 private:
  // Product-combined in Bullet: sqrt(0.6) per body gives the engine's combined 0.6.
  static constexpr float kFriction = 0.7746f;

  void Static(const btVector3& at, const btVector3& half) {
    auto shape = std::make_unique<btBoxShape>(half);
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape.get());
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
    info.m_friction = kFriction;
    auto body = std::make_unique<btRigidBody>(info);
    world_->addRigidBody(body.get());
    shapes_.push_back(std::move(shape));
    statics_.push_back(std::move(body));
  }
  void Place(int i, const Vec& p, const btVector3& gravity) {
    btRigidBody& b = *coins_[static_cast<size_t>(i)];
    b.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    b.setInterpolationWorldTransform(b.getWorldTransform());
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.setGravity(gravity);
    b.activate(true);
  }

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> statics_;
  std::unique_ptr<btBoxShape> pusherShape_;
  std::unique_ptr<btDefaultMotionState> pusherMotion_;
  std::unique_ptr<btRigidBody> pusher_;
  std::unique_ptr<btCylinderShape> coinShape_;
  std::vector<std::unique_ptr<btRigidBody>> coins_;
};

// The machine is shared with other work, so each figure is the fastest of `gReps` identical
// runs (the simulation is deterministic; only the timing differs between them).
int gReps = 3;

Result Fastest(const Result& a, const Result& b) {
  return b.mean < a.mean ? b : a;
}

Result RunEngine(int coins, int steps, const PhysicsSettings& settings, bool hull) {
  Result best;
  for (int k = 0; k < gReps; ++k) {
    EngineMachine m(coins, settings, hull);
    const Result r = Run(m, coins, steps);
    best = k == 0 ? r : Fastest(best, r);
  }
  return best;
}

Result RunBullet(int coins, int steps) {
  Result best;
  for (int k = 0; k < gReps; ++k) {
    BulletMachine m(coins);
    const Result r = Run(m, coins, steps);
    best = k == 0 ? r : Fastest(best, r);
  }
  return best;
}

void PrintRow(const char* label, int coins, const Result& r, const Result* base) {
  std::printf("%-24s %6d %9.3f %9.3f %8.1f %8.1f %9.4f %7ld", label, coins, r.mean, r.p99, r.awake,
              r.inPlay, r.jitter, r.redropped);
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
    const Result def = RunBullet(coins, steps);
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
  auto add = [&](const char* name, auto change, bool hull = false) {
    PhysicsSettings s;
    change(s);
    levers.push_back({name, s, hull});
  };
  add("splitImpulse on", [](PhysicsSettings& s) { s.splitImpulse = true; });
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
  for (int coins : leverCounts) {
    std::printf("\nlevers, one at a time from our defaults, %d coins\n", coins);
    Header("x_ours");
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
