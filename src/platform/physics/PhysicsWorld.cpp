// The physics world as a whole: making it (again after a scene empties it), applying the
// settings, the layer matrix, how two surfaces combine, and the system that steps it. The
// other parts of World are in PhysicsWorld_<aspect>.cpp.

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>

#include "platform/physics/Broadphase_internal.h"
#include "platform/physics/CoinPairDispatcher_internal.h"
#include "platform/physics/ContactSolver_internal.h"
#include "platform/physics/DiscContact_internal.h"
#include "platform/physics/DynamicsWorld_internal.h"
#include "platform/physics/PhysicsWorld_internal.h"
#include "platform/physics/StepWorkers_internal.h"
#include "platform/scene/PlayerLoop.h"
#include "platform/scene/Time.h"

namespace physics_detail {

namespace {

// Whether two objects may ever touch: not parts of one body, a trigger only against a solid
// with a body on one side, two solids only with a dynamic body on one side.
bool PairAllowed(const ObjectRecord& a, const ObjectRecord& b) {
  if (a.body != nullptr && a.body == b.body) return false;
  if (a.trigger || b.trigger) return !(a.trigger && b.trigger) && (a.body || b.body);
  return a.dynamic || b.dynamic;
}

struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
        (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0)
      return false;
    const ObjectRecord* a = RecordOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const ObjectRecord* b = RecordOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    return a != nullptr && b != nullptr && PairAllowed(*a, *b);
  }
};

const PhysicsMaterial& MaterialOf(const btCollisionObjectWrapper* w) {
  const auto* c = static_cast<const Collider*>(w->getCollisionShape()->getUserPointer());
  return c != nullptr && c->sharedMaterial ? *c->sharedMaterial.get() : PhysicsMaterial::Default();
}

// Bullet multiplies the two surfaces' values; the materials' combine rules decide instead.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
  const PhysicsMaterial& a = MaterialOf(w0);
  const PhysicsMaterial& b = MaterialOf(w1);
  cp.m_combinedFriction = PhysicsMaterial::Combine(a.dynamicFriction, a.frictionCombine,
                                                   b.dynamicFriction, b.frictionCombine);
  cp.m_combinedRestitution =
      PhysicsMaterial::Combine(a.bounciness, a.bounceCombine, b.bounciness, b.bounceCombine);
  return true;
}

// The system that steps the world in the fixed step and blends interpolated bodies.
class PhysicsSystem final : public EngineSystem {
 public:
  void FixedStep() override {
    if (Physics::autoSimulation) World::Get().Step(Time::fixedDeltaTime);
  }
  void Animate() override { World::Get().Interpolate(); }
};

[[maybe_unused]] const bool kSystemRegistered = [] {
  static PhysicsSystem& system = *new PhysicsSystem();
  PlayerLoop::AddSystem(&system);
  return true;
}();

}  // namespace

World& World::Get() {
  // Never destroyed: colliders may still leave the world while the program exits.
  static World& world = *new World();
  return world;
}

World::World()
    : workers_(std::make_unique<StepWorkers>()),
      solver_(std::make_unique<ContactSolver>(*workers_)) {
  gContactAddedCallback = &CombineMaterials;
  Create();
}

void World::Create() {
  // Bodies still hold pointers into the old world only when it is empty, so order is free.
  dynamics_.reset();
  broadphase_.reset();
  dispatcher_.reset();
  config_.reset();
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = MakeCoinPairDispatcher(config_.get(), *workers_);
  RegisterDiscContacts(*dispatcher_);
  auto broadphase = std::make_unique<Broadphase>(*workers_);
  dynamics_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase.get(), solver_.get(),
                                              config_.get(), *workers_);
  broadphase_ = std::move(broadphase);
  filter_ = std::make_unique<PairFilter>();
  dynamics_->getPairCache()->setOverlapFilterCallback(filter_.get());
  // Static colliders moved by code update their own bounds (SyncStatic), so a step only
  // refreshes the bounds of bodies that move.
  dynamics_->setForceUpdateAllAabbs(false);
  // Gravity is set per body (useGravity); the world's own stays zero.
  dynamics_->setGravity(btVector3(0, 0, 0));
  ApplySettings();
  previous_.clear();
  used_ = false;
}

void World::EnsureFresh() {
  // A world that emptied (a scene reload) starts again from nothing, so that runs do not
  // depend on the proxies and pairs of earlier ones.
  if (used_ && dynamics_->getNumCollisionObjects() == 0) Create();
  used_ = true;
}

void World::ApplySettings() {
  btContactSolverInfo& info = dynamics_->getSolverInfo();
  info.m_numIterations = std::max(1, settings.solverIterations);
  info.m_splitImpulse = settings.splitImpulse ? 1 : 0;
  // Friction across the sliding as well as along it, the contact solver's friction at the
  // centre of each manifold: with one direction a coin resting on another is held only along
  // an arbitrary axis each step, and stacks crept apart.
  info.m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
  // The contact solver takes the whole world at once, so sorting contacts into islands would
  // be wasted; Bullet's solver, which split impulse goes to, wants them.
  dynamics_->getSimulationIslandManager()->setSplitIslands(settings.splitImpulse);
  gDeactivationTime = settings.sleepTime;
  workers_->Resize(settings.contactThreads);
  for (Rigidbody* rb : bodies_)
    rb->impl_->object->setSleepingThresholds(settings.sleepLinearThreshold,
                                             settings.sleepAngularThreshold);
}

void World::SetIgnore(int a, int b, bool ignore) {
  const uint32_t bitB = 1u << b, bitA = 1u << a;
  ignore_[a] = ignore ? ignore_[a] | bitB : ignore_[a] & ~bitB;
  ignore_[b] = ignore ? ignore_[b] | bitA : ignore_[b] & ~bitA;
  LayersChanged();
}

void World::ResetLayers() {
  std::fill(std::begin(ignore_), std::end(ignore_), 0u);
  LayersChanged();
}

void World::LayersChanged() {
  // Contacts of pairs that are now ignored must not push again.
  btOverlappingPairCache* cache = dynamics_->getPairCache();
  btCollisionObjectArray& objects = dynamics_->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    if (btBroadphaseProxy* proxy = objects[i]->getBroadphaseHandle())
      cache->cleanProxyFromPairs(proxy, dispatcher_.get());
    objects[i]->activate(true);
  }
}

}  // namespace physics_detail
