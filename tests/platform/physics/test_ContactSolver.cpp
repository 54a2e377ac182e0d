// The world's contact solver against Bullet's own on the same scenes, built twice in plain
// Bullet worlds: a small heap step for step, a machine-sized pile cut into strips (the same
// with any number of helper threads, and settling as Bullet's does), and a plank lying across
// many strips.

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "BulletBodies.h"
#include "platform/physics/ContactSolver_internal.h"
#include "platform/physics/StepWorkers_internal.h"

using physics_detail::ContactSolver;
using physics_detail::StepWorkers;

namespace {

// Each Machine owns a complete Bullet world and fills it from a fixed random seed, so two built
// with the same coin count and width start alike and differ only in solver and helper threads. The
// pusher's place follows from a machine's own step count, so machines are comparable only after
// equally many steps. The tests step them, then compare coin poses or heights. The counts read
// through ours() show that the solver really took the path under test.
constexpr btScalar kStep = 0.02f;

// A floor walled in on three sides, a pusher stroking along z and coins (cylinders r 2.4, h 0.6)
// dropped in layers, all in a world whose solver is either Bullet's or ours.
class Machine {
 public:
  Machine(bool ours, int helpers, int coins, float width) {
    workers_.Resize(helpers);
    if (ours) {
      auto solver = std::make_unique<ContactSolver>(workers_);
      // The typed pointer is taken before ownership moves into solver_, whose base type no longer
      // offers the strip and contact counts.
      ours_ = solver.get();
      solver_ = std::move(solver);
    } else {
      solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    }
    world_ = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher_, &broadphase_, solver_.get(),
                                                       &config_);
    world_->setGravity(btVector3(0, -100, 0));
    // As the game runs it: Bullet's own default splits the impulse, and our solver takes the
    // world whole rather than island by island.
    world_->getSolverInfo().m_splitImpulse = 0;
    world_->getSimulationIslandManager()->setSplitIslands(!ours);
    AddBox(btVector3(width * 0.5f + 4, 1, 40), btVector3(0, -1, 0), 0);
    AddBox(btVector3(1, 10, 40), btVector3(-width * 0.5f - 1, 10, 0), 0);
    AddBox(btVector3(1, 10, 40), btVector3(width * 0.5f + 1, 10, 0), 0);
    AddBox(btVector3(width * 0.5f, 10, 1), btVector3(0, 10, -31), 0);
    pusher_ = AddBox(btVector3(width * 0.5f, 2, 3), btVector3(0, 2, 30), 0);
    pusher_->setCollisionFlags(pusher_->getCollisionFlags() |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
    pusher_->setActivationState(DISABLE_DEACTIVATION);
    // The seed is constant and each coin draws x, z and tilt in the same order, so every machine
    // of one size gets the same heap.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
    // Width 60 gives 11 coins across and, with ten rows, 110 to a layer: 240 coins make two full
    // layers and 20 coins of a third.
    const int across = std::max(1, static_cast<int>(width / 5.2f));
    for (int i = 0; i < coins; ++i) {
      const int layer = i / (across * 10);
      const float x = -width * 0.5f + 2.6f + 5.2f * static_cast<float>(i % across) + jitter(rng);
      const float z = -25 + 4.5f * static_cast<float>((i / across) % 10) + jitter(rng);
      btRigidBody* coin = AddCoin(btVector3(x, 0.5f + 1.2f * static_cast<float>(layer), z));
      // Tilts the coin about x by at most 0.15 rad and keeps the position it was just given.
      coin->setWorldTransform(btTransform(btQuaternion(btVector3(1, 0, 0), jitter(rng) * 0.5f),
                                          coin->getWorldTransform().getOrigin()));
      coins_.push_back(coin);
    }
  }

  // Bodies and shapes are declared after the world and so die before it; taking them out first
  // keeps the world from holding dangling pointers. Going from the back means no removal shifts an
  // index still to come.
  ~Machine() {
    for (int i = world_->getNumCollisionObjects() - 1; i >= 0; --i)
      world_->removeCollisionObject(world_->getCollisionObjectArray()[i]);
  }

  btRigidBody* AddBox(const btVector3& half, const btVector3& at, btScalar mass) {
    shapes_.push_back(std::make_unique<btBoxShape>(half));
    return Add(*shapes_.back(), at, mass);
  }

  // Sequential impulses let each contact see the result of those before it, so poses match closely
  // only if both solvers visit the contacts in the same order.
  void SortContactsByBodies() { world_->getDispatchInfo().m_deterministicOverlappingPairs = true; }

  // The pusher's centre swings between z = 18 and 30, starting from 24 on the first call.
  void Step() {
    const btScalar z = 24 + 6 * std::sin(static_cast<btScalar>(steps_) * kStep * 3);
    btTransform pose = pusher_->getWorldTransform();
    pose.setOrigin(btVector3(0, 2, z));
    // Bullet reads a kinematic body's pose from its motion state and derives its velocity from the
    // change, which is what lets the pusher shove the coins.
    pusher_->getMotionState()->setWorldTransform(pose);
    ++steps_;
    // With zero substeps allowed, Bullet takes exactly one step of the length passed in.
    world_->stepSimulation(kStep, 0, kStep);
  }

  std::vector<btTransform> Poses() const {
    std::vector<btTransform> poses;
    for (const btRigidBody* c : coins_)
      poses.push_back(c->getWorldTransform());
    return poses;
  }

  // Needs at least one coin, as the sum is divided by their number.
  float MeanHeight() const {
    float sum = 0;
    for (const btRigidBody* c : coins_)
      sum += c->getWorldTransform().getOrigin().y();
    return sum / static_cast<float>(coins_.size());
  }

  float LowestCoin() const {
    float lowest = 1e9f;
    for (const btRigidBody* c : coins_)
      lowest = std::min(lowest, c->getWorldTransform().getOrigin().y());
    return lowest;
  }

  // Only for a machine built with ours set; otherwise the pointer is null.
  const ContactSolver& ours() const { return *ours_; }

 private:
  btRigidBody* AddCoin(const btVector3& at) {
    static btCylinderShape coin(btVector3(2.4f, 0.3f, 2.4f));
    btRigidBody* body = Add(coin, at, 1);
    body->setFriction(0.4f);
    return body;
  }

  btRigidBody* Add(btCollisionShape& shape, const btVector3& at, btScalar mass) {
    return bodies_.Add(*world_, shape, at, mass);
  }

  // Declared first, so destroyed last: the solver is built on these workers.
  StepWorkers workers_;
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  std::unique_ptr<btConstraintSolver> solver_;
  ContactSolver* ours_ = nullptr;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  BulletBodies bodies_;
  std::vector<btRigidBody*> coins_;
  btRigidBody* pusher_ = nullptr;
  int steps_ = 0;
};

// Compares centres only, pairing coins by index; a turn in place does not count, and b must be at
// least as long as a.
float LargestMove(const std::vector<btTransform>& a, const std::vector<btTransform>& b) {
  float largest = 0;
  for (size_t i = 0; i < a.size(); ++i)
    largest = std::max(largest, a[i].getOrigin().distance(b[i].getOrigin()));
  return largest;
}

void StepBoth(Machine& a, Machine& b, int steps) {
  for (int step = 0; step < steps; ++step) {
    a.Step();
    b.Step();
  }
}

TEST(ContactSolver, SmallHeapMovesAsUnderBulletsSolverStepForStep) {
  Machine bullet(false, 0, 30, 30), own(true, 0, 30, 30);
  bullet.SortContactsByBodies();  // the order our solver keeps
  for (int step = 0; step < 60; ++step) {
    bullet.Step();
    own.Step();
    ASSERT_LT(LargestMove(bullet.Poses(), own.Poses()), 1e-4f) << "diverged at step " << step;
    if (step == 0) {
      ASSERT_EQ(own.ours().bodies(), 30) << "the heap went through our solver";
    }
  }
  EXPECT_EQ(own.ours().strips(), 1) << "a heap this small stays on one thread";
  EXPECT_LT(bullet.MeanHeight(), 1.5f) << "the heap fell and settled";
}

TEST(ContactSolver, PileInStripsIsTheSameWithAnyNumberOfHelpers) {
  Machine alone(true, 0, 240, 60), shared(true, 3, 240, 60);
  StepBoth(alone, shared, 80);
  EXPECT_GE(shared.ours().strips(), 4);
  const std::vector<btTransform> a = alone.Poses(), b = shared.Poses();
  for (size_t i = 0; i < a.size(); ++i) {
    // Exact equality, not a tolerance: sharing out the strips must not change a single result.
    ASSERT_EQ(a[i].getOrigin(), b[i].getOrigin()) << "coin " << i;
    ASSERT_EQ(a[i].getRotation(), b[i].getRotation()) << "coin " << i;
  }
}

TEST(ContactSolver, PileInStripsSettlesAsUnderBulletsSolver) {
  Machine bullet(false, 0, 240, 60), own(true, 3, 240, 60);
  StepBoth(bullet, own, 150);
  EXPECT_GE(own.ours().strips(), 4);
  // Single coins may end up elsewhere after 150 steps, so only the mean height is compared.
  EXPECT_NEAR(own.MeanHeight(), bullet.MeanHeight(), 0.1f);
  EXPECT_GT(own.LowestCoin(), -0.1f) << "no coin sank into the floor";
  EXPECT_GT(bullet.LowestCoin(), -0.1f);
}

TEST(ContactSolver, PlankAcrossManyStripsRestsOnThePile) {
  Machine own(true, 3, 240, 60);
  for (int step = 0; step < 60; ++step)
    own.Step();
  // 50 units long between walls 60 apart, dropped once the pile has had 60 steps to settle.
  btRigidBody* plank = own.AddBox(btVector3(25, 0.5f, 4), btVector3(0, 8, -5), 20);
  for (int step = 0; step < 120; ++step)
    own.Step();
  EXPECT_GT(own.ours().crossContacts(), 0) << "the plank's contacts span strips";
  const float y = plank->getWorldTransform().getOrigin().y();
  // On the bare floor its centre would be at 0.5, and on one flat coin at 1.1, so 0.8 tells the
  // two apart.
  EXPECT_GT(y, 0.8f) << "it lies on the coins, not through them";
  EXPECT_LT(y, 8.0f) << "and it came down onto them";
}

}  // namespace
