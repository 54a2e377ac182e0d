// The world's own islands against Bullet's, on one scene built in a plain Bullet world and in
// ours: two stacks fall asleep and a kinematic pusher wakes one. Both worlds use Bullet's solver
// and no sweeps, so every pose and every sleep state must match step for step. Then a ball is
// dropped on the other stack: Bullet wakes the whole stack through its island, ours only what
// the ball reaches.

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "BulletBodies.h"
#include "platform/physics/DynamicsWorld_internal.h"
#include "platform/physics/StepWorkers_internal.h"

using physics_detail::DynamicsWorld;
using physics_detail::StepWorkers;

namespace {

// Scene owns one complete collision pipeline, its world and its bodies, and drives a fixed script
// from its own step counter. The test steps two scenes in turn and compares copies of their bodies
// after each step, so a difference is reported at the step where it first appears. The constants
// below time the script and also place the windows in which the test looks for each wake-up, so
// changing one moves both.
constexpr btScalar kStep = 0.02f;
constexpr int kPushFrom = 200;  // both stacks are asleep by then
constexpr int kDropAt = 300;

class Scene {
 public:
  explicit Scene(bool ours) {
    if (ours)
      world_ =
          std::make_unique<DynamicsWorld>(&dispatcher_, &broadphase_, &solver_, &config_, workers_);
    else
      world_ =
          std::make_unique<btDiscreteDynamicsWorld>(&dispatcher_, &broadphase_, &solver_, &config_);
    world_->setGravity(btVector3(0, -10, 0));
    world_->getSolverInfo().m_splitImpulse = 0;
    // Without splitting, Bullet hands all bodies and contacts to the solver in one call; islands
    // still decide who sleeps and wakes.
    world_->getSimulationIslandManager()->setSplitIslands(false);
    Add(Box(btVector3(60, 1, 10)), btVector3(0, -1, 0), 0);
    // The order of adding fixes the indices StackAsleep uses: 0 to 2 are the stack at x = -20, 3
    // to 5 the one at x = 20. Half extents of 1 put the centres at y = 1, 3 and 5, each box just
    // touching the one below.
    for (const float x : {-20.f, 20.f}) {
      for (int level = 0; level < 3; ++level)
        stacks_.push_back(Add(Box(btVector3(1, 1, 1)), btVector3(x, 1 + 2.f * level, 0), 1));
    }
    pusher_ = Add(Box(btVector3(1, 3, 3)), btVector3(30, 3, 0), 0);
    pusher_->setCollisionFlags(pusher_->getCollisionFlags() |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
    pusher_->setActivationState(DISABLE_DEACTIVATION);
  }

  ~Scene() {
    // Removal moves the last object into the freed slot, so going backwards keeps the remaining
    // indices valid. It has to happen here because bodies_ is declared after world_ and is
    // destroyed first.
    for (int i = world_->getNumCollisionObjects() - 1; i >= 0; --i)
      world_->removeCollisionObject(world_->getCollisionObjectArray()[i]);
  }

  void Step() {
    if (steps_ >= kPushFrom) {
      btTransform pose = pusher_->getWorldTransform();
      const btScalar travelled = 10 * kStep * static_cast<btScalar>(steps_ - kPushFrom);
      // The pusher covers 0.2 units a step and stops at x = 10 after 100 steps. Its near face
      // starts at 29 and the stack's side is at 21, so they meet after about 40.
      pose.getOrigin().setX(std::max(btScalar(10), 30 - travelled));
      // Bullet reads a kinematic body's pose from its motion state at each step and derives its
      // velocity from the change.
      pusher_->getMotionState()->setWorldTransform(pose);
    }
    if (steps_ == kDropAt) ball_ = Add(Ball(), btVector3(-20, 12, 0), 1);
    ++steps_;
    // Zero substeps makes Bullet advance by exactly kStep in one step, with no leftover time or
    // interpolated poses.
    world_->stepSimulation(kStep, 0, kStep);
  }

  // Every body's pose and sleep state, in the order they were added.
  struct Body {
    btTransform pose;
    int state;
  };
  std::vector<Body> Bodies() const {
    std::vector<Body> out;
    for (const auto& b : bodies_.all())
      out.push_back({b->getWorldTransform(), b->getActivationState()});
    return out;
  }

  bool StackAsleep(int stack) const {
    for (int i = 0; i < 3; ++i)
      if (stacks_[static_cast<size_t>(stack * 3 + i)]->getActivationState() != ISLAND_SLEEPING)
        return false;
    return true;
  }

 private:
  btCollisionShape& Box(const btVector3& half) {
    shapes_.push_back(std::make_unique<btBoxShape>(half));
    return *shapes_.back();
  }
  btCollisionShape& Ball() {
    shapes_.push_back(std::make_unique<btSphereShape>(0.5f));
    return *shapes_.back();
  }

  btRigidBody* Add(btCollisionShape& shape, const btVector3& at, btScalar mass) {
    return bodies_.Add(*world_, shape, at, mass);
  }

  StepWorkers workers_;
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  BulletBodies bodies_;
  std::vector<btRigidBody*> stacks_;
  btRigidBody* pusher_ = nullptr;
  btRigidBody* ball_ = nullptr;
  int steps_ = 0;
};

TEST(Islands, SleepAndWakeAsBulletsIslandsStepForStep) {
  Scene bullet(false), own(true);
  bool bothSlept = false, pushedAwake = false, droppedAwake = false;
  for (int step = 0; step < 450; ++step) {
    bullet.Step();
    own.Step();
    const std::vector<Scene::Body> a = bullet.Bodies(), b = own.Bodies();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size() && step < kDropAt; ++i) {
      ASSERT_EQ(a[i].state, b[i].state) << "body " << i << " at step " << step;
      ASSERT_EQ(a[i].pose.getOrigin(), b[i].pose.getOrigin()) << "body " << i << " at " << step;
      ASSERT_EQ(a[i].pose.getRotation(), b[i].pose.getRotation()) << "body " << i;
    }
    if (step == kPushFrom - 1) bothSlept = own.StackAsleep(0) && own.StackAsleep(1);
    if (step > kPushFrom && step < kDropAt && !own.StackAsleep(1) && own.StackAsleep(0))
      pushedAwake = true;
    if (step > kDropAt && !own.StackAsleep(0)) droppedAwake = true;
  }
  EXPECT_TRUE(bothSlept) << "both stacks fell asleep before the push";
  EXPECT_TRUE(pushedAwake) << "the pusher woke the stack it reached, and only that one";
  EXPECT_TRUE(droppedAwake) << "the ball woke the box it fell on";
}

}  // namespace
