#pragma once
// Rigid bodies for the tests that build plain Bullet worlds, each kept with its motion state
// for as long as the test's world lives.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

class BulletBodies {
 public:
  // A body of `mass` (0: static) at `at`, added to `world`.
  btRigidBody* Add(btDiscreteDynamicsWorld& world, btCollisionShape& shape, const btVector3& at,
                   btScalar mass) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape.calculateLocalInertia(mass, inertia);
    motions_.push_back(
        std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
    bodies_.push_back(std::make_unique<btRigidBody>(mass, motions_.back().get(), &shape, inertia));
    world.addRigidBody(bodies_.back().get());
    return bodies_.back().get();
  }

  // In the order they were added.
  const std::vector<std::unique_ptr<btRigidBody>>& all() const { return bodies_; }

 private:
  std::vector<std::unique_ptr<btDefaultMotionState>> motions_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
};
