/*
 * Runs a coin scene on a stock Bullet world by giving that world the few calls the templated run
 * loop in CoinMachine.h asks for. The constructor turns the scene into bodies, and each coin keeps
 * the index the loop knows it by, so parking, dropping and reading address the same body. In each
 * step the plate's pose is written first, then the world advances, then the coins are read. Every
 * repeat builds a fresh world, and the result with the lowest mean step time is returned.
 */
#include "CoinMachine.h"

#include <btBulletDynamicsCommon.h>

#include <memory>

namespace coin_machine {

namespace {

// Bullet damping is v * (1 - d)^dt; this d gives the engine's v / (1 + drag * dt) at 50 Hz.
btVector3 ToBt(const Vec& v) {
  return btVector3(v.x, v.y, v.z);
}

// Solves (1 - d)^kStep = 1 / (1 + drag * kStep) for d. A drag of 0.25 gives 1 - 1.005^-50, about
// 0.221; a drag of 2 gives 1 - 1.04^-50, about 0.859.
float DampingFor(float drag) {
  return 1.0f - std::pow(1.0f + drag * kStep, -1.0f / kStep);
}

class BulletMachine {
 public:
  explicit BulletMachine(const CoinScene& scene) {
    // Our module sets this global from PhysicsSettings::sleepTime; Bullet's own default is 2.
    gDeactivationTime = 2.0f;
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get());
    world_->setGravity(btVector3(0, -kGravity, 0));
    for (const Box& b : scene.statics)
      Static(ToBt(b.at), ToBt(b.half));
    if (scene.plate != PlateMotion::None) {
      pusherShape_ = std::make_unique<btBoxShape>(ToBt(scene.plateBox.half));
      pusherMotion_ = std::make_unique<btDefaultMotionState>(
          btTransform(btQuaternion::getIdentity(), ToBt(scene.plateBox.at)));
      pusher_ = std::make_unique<btRigidBody>(
          btRigidBody::btRigidBodyConstructionInfo(0, pusherMotion_.get(), pusherShape_.get()));
      pusher_->setCollisionFlags(pusher_->getCollisionFlags() |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
      // Has to come before addRigidBody: mass 0 also marks the body static, and Bullet puts static
      // bodies to sleep as they join unless deactivation is disabled. A sleeping kinematic body no
      // longer follows its motion state.
      pusher_->setActivationState(DISABLE_DEACTIVATION);
      pusher_->setFriction(kFriction);
      world_->addRigidBody(pusher_.get());
    }
    coinShape_ =
        std::make_unique<btCylinderShape>(btVector3(kCoinRadius, kCoinHeight * 0.5f, kCoinRadius));
    btVector3 inertia(0, 0, 0);
    coinShape_->calculateLocalInertia(kCoinMass, inertia);
    for (int i = 0; i < scene.coins(); ++i) {
      // Streamed coins wait at park points 8 apart, clear of each other at a diameter of 4.8.
      // World gravity acts on them until the run loop parks them, which it does before the first
      // step.
      const Vec p = i < static_cast<int>(scene.starts.size()) ? scene.starts[static_cast<size_t>(i)]
                                                              : ParkPoint(i);
      btRigidBody::btRigidBodyConstructionInfo info(kCoinMass, nullptr, coinShape_.get(), inertia);
      info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), ToBt(p));
      info.m_linearDamping = DampingFor(kDrag);
      info.m_angularDamping = DampingFor(kAngularDrag);
      info.m_friction = kFriction;
      auto body = std::make_unique<btRigidBody>(info);
      // The same sweep as the engine's Continuous mode, so both worlds keep their coins.
      body->setCcdMotionThreshold(kCoinHeight * 0.5f);
      // The sweep starts once a coin moves more than 0.3 in a step, which is 15 units/s. The
      // radius of 0.24 keeps the sphere within the coin's half height of 0.3.
      body->setCcdSweptSphereRadius(kCoinHeight * 0.4f);
      world_->addRigidBody(body.get());
      coins_.push_back(std::move(body));
    }
  }
  // Bodies leave while the world still exists. The members holding them are destroyed before
  // world_, whose destructor would otherwise reach into freed bodies.
  ~BulletMachine() {
    for (auto& c : coins_)
      world_->removeRigidBody(c.get());
    if (pusher_) world_->removeRigidBody(pusher_.get());
    for (auto& s : statics_)
      world_->removeRigidBody(s.get());
  }

  // Writes the motion state and not the body, because Bullet reads it during the next step and
  // derives the plate's velocity from the change. Needs a scene with a plate, as pusherMotion_ is
  // null otherwise.
  void MovePlate(const Vec& at) {
    pusherMotion_->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(at)));
  }
  // With the fixed step equal to the time passed in, each call simulates exactly one step and
  // leaves no remainder.
  void Step() { world_->stepSimulation(kStep, 1, kStep); }
  CoinState Coin(int i) const {
    const btRigidBody& b = *coins_[static_cast<size_t>(i)];
    const btTransform& pose = b.getWorldTransform();
    const btVector3& p = pose.getOrigin();
    return {{p.x(), p.y(), p.z()},
            pose.getBasis()[1][1],
            b.isActive() ? static_cast<double>(b.getLinearVelocity().length()) : 0.0,
            b.isActive()};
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
    // The body holds only a raw pointer to its shape, so the shape must live as long as the body
    // does.
    shapes_.push_back(std::move(shape));
    statics_.push_back(std::move(body));
  }
  void Place(int i, const Vec& p, const btVector3& gravity) {
    btRigidBody& b = *coins_[static_cast<size_t>(i)];
    b.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(p)));
    b.setInterpolationWorldTransform(b.getWorldTransform());
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    // Zero gravity keeps a parked coin from falling; a dropped coin gets the world's gravity back
    // here.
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

}  // namespace

Result RunPlainBullet(const CoinScene& scene, int steps, int reps) {
  Result best;
  for (int k = 0; k < reps; ++k) {
    BulletMachine m(scene);
    const Result r = Run(m, scene, steps);
    // The first run is taken as it is, since the default mean of 0 would beat any real one.
    best = k == 0 ? r : Fastest(best, r);
  }
  return best;
}

}  // namespace coin_machine
