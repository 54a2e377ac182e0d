#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/base/Debug.h"
#include "platform/physics/Broadphase.h"
#include "platform/physics/ContactSolver.h"
#include "platform/physics/DiscContact.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/PhysicsWorld_internal.h"
#include "platform/physics/StepWorkers.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/PlayerLoop.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

namespace physics_detail {

namespace {

// Broadphase groups: dynamic bodies meet everything; fixed solids (static colliders and
// kinematic bodies) meet dynamic bodies and triggers; triggers meet solids only.
constexpr int kDynamicGroup = 1;
constexpr int kFixedGroup = 2;
constexpr int kTriggerGroup = 4;

const ObjectRecord* RecordOf(const btCollisionObject* o) {
  return o != nullptr ? static_cast<const ObjectRecord*>(o->getUserPointer()) : nullptr;
}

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

// Layers are checked here rather than in the broadphase, so that a changed matrix applies to
// pairs that already overlap. Coin pairs, most of a full machine's contact tests, run on the
// step's helper threads; each touches only its own manifold, so the result does not depend on
// how they are shared out.
class LayerDispatcher final : public btCollisionDispatcher {
 public:
  LayerDispatcher(btCollisionConfiguration* config, StepWorkers& workers)
      : btCollisionDispatcher(config), workers_(workers) {
    coinPairs_.reserve(kCoinPairsReserved);
    otherPairs_.reserve(kOtherPairsReserved);
  }

  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    if (!btCollisionDispatcher::needsCollision(a, b)) return false;
    const ObjectRecord* ra = RecordOf(a);
    const ObjectRecord* rb = RecordOf(b);
    return ra != nullptr && rb != nullptr && World::Get().LayersCollide(ra->layer, rb->layer);
  }

  void dispatchAllCollisionPairs(btOverlappingPairCache* cache, const btDispatcherInfo& info,
                                 btDispatcher* dispatcher) override {
    // Without helpers too, so that the manifolds come in the same order with any number.
    if (info.m_dispatchFunc != btDispatcherInfo::DISPATCH_DISCRETE) {
      btCollisionDispatcher::dispatchAllCollisionPairs(cache, info, dispatcher);
      return;
    }
    // Algorithms are made here, on this thread: they come from the dispatcher's pools. So are
    // the other pairs' tests, which make manifolds and algorithms as they go; each pair writes
    // only its own manifold, so they run beside the coin pairs' tests.
    btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
    coinPairs_.clear();
    otherPairs_.clear();
    for (int i = 0; i < pairs.size(); ++i) {
      btBroadphasePair& pair = pairs[i];
      const PairWrappers w(pair);
      if (!IsDiscPair(*w.a.getCollisionShape(), *w.b.getCollisionShape())) {
        otherPairs_.push_back(&pair);
      } else if (needsCollision(w.a.getCollisionObject(), w.b.getCollisionObject())) {
        if (pair.m_algorithm == nullptr)
          pair.m_algorithm = findAlgorithm(&w.a, &w.b, nullptr, BT_CONTACT_POINT_ALGORITHMS);
        if (pair.m_algorithm != nullptr) coinPairs_.push_back({&pair, false});
      }
    }
    OtherPairs others{this, &info};
    workers_.RunBeside(static_cast<int>(coinPairs_.size()), &RunCoinPair, this, &RunOtherPairs,
                       &others);
    for (const CoinPair& c : coinPairs_) {
      if (!c.needsGeneralTest) continue;
      const PairWrappers w(*c.pair);
      btManifoldResult result(&w.a, &w.b);
      ProcessDiscPairInGeneralForm(*c.pair->m_algorithm, w.a, w.b, info, result);
    }
  }

 private:
  struct CoinPair {
    btBroadphasePair* pair;
    bool needsGeneralTest;
  };

  // The pair's two objects as a contact test sees them.
  struct PairWrappers {
    explicit PairWrappers(const btBroadphasePair& pair)
        : a(nullptr, Object(pair.m_pProxy0)->getCollisionShape(), Object(pair.m_pProxy0),
            Object(pair.m_pProxy0)->getWorldTransform(), -1, -1),
          b(nullptr, Object(pair.m_pProxy1)->getCollisionShape(), Object(pair.m_pProxy1),
            Object(pair.m_pProxy1)->getWorldTransform(), -1, -1) {}
    static const btCollisionObject* Object(const btBroadphaseProxy* proxy) {
      return static_cast<const btCollisionObject*>(proxy->m_clientObject);
    }
    btCollisionObjectWrapper a, b;
  };

  struct OtherPairs {
    LayerDispatcher* dispatcher;
    const btDispatcherInfo* info;
  };

  static void RunOtherPairs(void* context) {
    const auto& others = *static_cast<const OtherPairs*>(context);
    for (btBroadphasePair* pair : others.dispatcher->otherPairs_)
      defaultNearCallback(*pair, *others.dispatcher, *others.info);
  }

  static void RunCoinPair(void* self, int item) {
    CoinPair& c = static_cast<LayerDispatcher*>(self)->coinPairs_[static_cast<size_t>(item)];
    const PairWrappers w(*c.pair);
    btManifoldResult result(&w.a, &w.b);
    c.needsGeneralTest = !ProcessDiscPairInClosedForm(*c.pair->m_algorithm, w.a, w.b, result);
  }

  // A full pool of 512 coins touches about eight neighbours each; beyond that the list grows
  // once and stays.
  static constexpr size_t kCoinPairsReserved = 4096;
  // Pairs with a prop or another shape of the machine: some eighty with 600 coins.
  static constexpr size_t kOtherPairsReserved = 512;
  // Reused every step.
  std::vector<CoinPair> coinPairs_;
  std::vector<btBroadphasePair*> otherPairs_;
  StepWorkers& workers_;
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

btEmptyShape& EmptyShape() {
  static btEmptyShape& shape = *new btEmptyShape();
  return shape;
}

float MaxAbs(float a, float b) {
  return std::max(std::fabs(a), std::fabs(b));
}

bool SameDesc(const ShapeDesc& a, const ShapeDesc& b, const std::vector<Vector3>& builtPoints) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case ShapeKind::Box:
      return a.size == b.size;
    case ShapeKind::Sphere:
      return a.radius == b.radius;
    case ShapeKind::Capsule:
      return a.radius == b.radius && a.height == b.height && a.direction == b.direction;
    case ShapeKind::Cylinder:
      return a.radius == b.radius && a.height == b.height;
    case ShapeKind::Convex:
      return a.points != nullptr && *a.points == builtPoints;
  }
  return false;
}

// The Transform's pose with the collider's center applied.
btTransform ColliderWorldPose(const Collider& c) {
  const Transform* t = c.transform();
  return btTransform(ToBt(t->rotation()), ToBt(t->TransformPoint(c.center)));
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
  dispatcher_ = std::make_unique<LayerDispatcher>(config_.get(), *workers_);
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

// ---- colliders and bodies --------------------------------------------------------------

Rigidbody* World::FindBody(const Collider& c) const {
  for (const Transform* t = c.transform(); t != nullptr; t = t->parent()) {
    Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>();
    if (rb != nullptr && rb->impl_ && rb->impl_->inWorld) return rb;
  }
  return nullptr;
}

bool World::BuildShape(Collider& c) {
  ColliderImpl& ci = *c.impl_;
  ShapeDesc d;
  c.Describe(d);
  const Vector3 s = c.transform()->lossyScale();
  const std::string& type = c.TypeName();
  auto bad = [&](const char* field, const char* why) {
    Debug::LogWarning(type, " on \"", field_detail::PathOf(c.gameObject()), "\": ", field, " ", why,
                      "; the collider is left out of the physics world");
    return false;
  };
  std::unique_ptr<btCollisionShape> shape;
  switch (d.kind) {
    case ShapeKind::Box: {
      if (d.size.x <= 0 || d.size.y <= 0 || d.size.z <= 0) return bad("size", "must be positive");
      shape = std::make_unique<btBoxShape>(ToBt(glm::abs(d.size * s) * 0.5f));
      break;
    }
    case ShapeKind::Sphere:
      if (d.radius <= 0) return bad("radius", "must be positive");
      shape =
          std::make_unique<btSphereShape>(d.radius * std::max(MaxAbs(s.x, s.y), std::fabs(s.z)));
      break;
    case ShapeKind::Capsule: {
      if (d.radius <= 0) return bad("radius", "must be positive");
      if (d.direction < 0 || d.direction > 2) return bad("direction", "must be 0, 1 or 2");
      const int a = d.direction;
      const float r = d.radius * MaxAbs(s[(a + 1) % 3], s[(a + 2) % 3]);
      const float cylinder = std::max(0.0f, d.height * std::fabs(s[a]) - 2.0f * r);
      if (a == 0) shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (a == 1) shape = std::make_unique<btCapsuleShape>(r, cylinder);
      if (a == 2) shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      break;
    }
    case ShapeKind::Cylinder: {
      if (d.radius <= 0 || d.height <= 0) return bad("radius and height", "must be positive");
      const float r = d.radius * MaxAbs(s.x, s.z);
      shape = std::make_unique<btCylinderShape>(btVector3(r, d.height * 0.5f * std::fabs(s.y), r));
      break;
    }
    case ShapeKind::Convex: {
      if (d.points == nullptr || d.points->size() < 4) return bad("points", "needs at least 4");
      auto hull = std::make_unique<btConvexHullShape>();
      for (const Vector3& p : *d.points)
        hull->addPoint(ToBt(p * s), false);
      hull->recalcLocalAabb();
      ci.points = *d.points;
      shape = std::move(hull);
      break;
    }
  }
  if (d.kind == ShapeKind::Box || d.kind == ShapeKind::Cylinder || d.kind == ShapeKind::Convex)
    shape->setMargin(settings.defaultContactOffset);
  shape->setUserPointer(&c);
  btVector3 lo, hi;
  shape->getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 extent = hi - lo;
  ci.volume = std::max(1e-9f, extent.x() * extent.y() * extent.z());
  ci.shape = std::move(shape);
  ci.desc = d;
  ci.desc.points = nullptr;
  ci.trigger = c.isTrigger;
  ci.center = c.center;
  ci.layer = c.gameObject()->layer();
  return true;
}

void World::AddObject(btRigidBody& object, const ObjectRecord& record) {
  int group = kFixedGroup, mask = kDynamicGroup | kTriggerGroup;
  if (record.trigger) {
    group = kTriggerGroup;
    mask = kDynamicGroup | kFixedGroup;
  } else if (record.dynamic) {
    group = kDynamicGroup;
    mask = kDynamicGroup | kFixedGroup | kTriggerGroup;
  }
  object.setUserPointer(const_cast<ObjectRecord*>(&record));
  dynamics_->addRigidBody(&object, group, mask);
}

// Building waits for the next flush (a step, a query, or a look at the collider), so that
// fields set right after AddComponent are part of the first shape.
void World::AddCollider(Collider& c) {
  if (!c.impl_ || c.impl_->inWorld || c.impl_->pending) return;
  c.impl_->pending = true;
  pending_.push_back(&c);
}

void World::Flush() {
  if (pending_.empty()) return;
  for (Collider* c : pending_) {
    c->impl_->pending = false;
    EnsureFresh();
    if (BuildShape(*c)) Attach(*c, FindBody(*c));
  }
  pending_.clear();
}

// Puts a built collider into the world: into `rb`'s shape, as a trigger following `rb`, or
// static.
void World::Attach(Collider& c, Rigidbody* rb) {
  ColliderImpl& ci = *c.impl_;
  ci.body = rb;
  ci.inWorld = true;
  ci.record = ObjectRecord{};
  ci.record.trigger = ci.trigger;
  ci.record.layer = ci.layer;
  if (rb != nullptr) {
    const Transform* bt = rb->transform();
    const btTransform bodyPose(ToBt(bt->rotation()), ToBt(bt->position()));
    ci.local = bodyPose.inverse() * ColliderWorldPose(c);
    BodyImpl& bi = *rb->impl_;
    if (!ci.trigger) {
      bi.solids.push_back(&c);
      RebuildBody(*rb);
      return;
    }
    bi.triggers.push_back(&c);
    ci.record.body = rb;
  }
  ci.record.collider = &c;
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, ci.shape.get());
  ci.object = std::make_unique<btRigidBody>(info);
  int flags = ci.object->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (ci.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (rb != nullptr) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    ci.object->setWorldTransform(rb->impl_->object->getWorldTransform() * ci.local);
  } else {
    ci.object->setWorldTransform(ColliderWorldPose(c));
    ci.syncedPos = c.transform()->position();
    ci.syncedRot = c.transform()->rotation();
    ci.staticIndex = static_cast<int>(statics_.size());
    statics_.push_back(&c);
  }
  ci.object->setCollisionFlags(flags);
  ci.object->setInterpolationWorldTransform(ci.object->getWorldTransform());
  AddObject(*ci.object, ci.record);
  if (rb != nullptr) ci.object->setActivationState(DISABLE_DEACTIVATION);
}

// Takes a collider out of the world, keeping its shape.
void World::Detach(Collider& c) {
  ColliderImpl& ci = *c.impl_;
  if (!ci.inWorld) return;
  ci.inWorld = false;
  if (ci.object) {
    dynamics_->removeRigidBody(ci.object.get());
    ci.object.reset();
  }
  if (ci.staticIndex >= 0) {
    Collider* last = statics_.back();
    statics_[ci.staticIndex] = last;
    last->impl_->staticIndex = ci.staticIndex;
    statics_.pop_back();
    ci.staticIndex = -1;
  }
  if (Rigidbody* rb = ci.body) {
    ci.body = nullptr;
    BodyImpl& bi = *rb->impl_;
    auto& list = ci.trigger ? bi.triggers : bi.solids;
    list.erase(std::find(list.begin(), list.end(), &c));
    if (!ci.trigger) RebuildBody(*rb);
  }
}

void World::RemoveCollider(Collider& c) {
  if (!c.impl_) return;
  if (c.impl_->pending) {
    c.impl_->pending = false;
    pending_.erase(std::find(pending_.begin(), pending_.end(), &c));
    return;
  }
  if (!c.impl_->inWorld) return;
  Detach(c);
  c.impl_->shape.reset();
}

void World::AddBody(Rigidbody& rb) {
  BodyImpl& bi = *rb.impl_;
  if (bi.inWorld) return;
  EnsureFresh();
  const Transform* t = rb.transform();
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &EmptyShape());
  bi.object = std::make_unique<btRigidBody>(info);
  bi.object->setWorldTransform(btTransform(ToBt(t->rotation()), ToBt(t->position())));
  bi.object->setSleepingThresholds(settings.sleepLinearThreshold, settings.sleepAngularThreshold);
  bi.object->setDamping(0, 0);
  bi.syncedPos = bi.prevPos = bi.currPos = t->position();
  bi.syncedRot = bi.prevRot = bi.currRot = t->rotation();
  bi.index = static_cast<int>(bodies_.size());
  bi.inWorld = true;
  bodies_.push_back(&rb);
  bi.record = ObjectRecord{};
  bi.record.body = &rb;
  // The colliders at or below this object that have no nearer body move into this one.
  std::vector<Collider*> adopt;
  rb.transform()->VisitHierarchy([&](Transform& node) {
    GameObject* go = node.gameObject();
    if (&node != rb.transform()) {
      Rigidbody* other = go->GetComponent<Rigidbody>();
      if (other != nullptr && other->impl_ && other->impl_->inWorld) return false;
    }
    for (const auto& comp : go->components()) {
      auto* c = dynamic_cast<Collider*>(comp.get());
      if (c != nullptr && c->impl_ && c->impl_->inWorld) adopt.push_back(c);
    }
    return true;
  });
  for (Collider* c : adopt)
    Detach(*c);
  for (Collider* c : adopt)
    Attach(*c, &rb);
  RebuildBody(rb);
  bi.object->setLinearVelocity(ToBt(rb.velocity_));
  bi.object->setAngularVelocity(ToBt(rb.angularVelocity_));
}

void World::RemoveBody(Rigidbody& rb, bool rehome) {
  BodyImpl& bi = *rb.impl_;
  if (!bi.inWorld) return;
  rb.velocity_ = FromBt(bi.object->getLinearVelocity());
  rb.angularVelocity_ = FromBt(bi.object->getAngularVelocity());
  if (bi.object->isInWorld()) dynamics_->removeRigidBody(bi.object.get());
  bi.inWorld = false;
  Rigidbody* last = bodies_.back();
  bodies_[bi.index] = last;
  last->impl_->index = bi.index;
  bodies_.pop_back();
  bi.index = -1;
  std::vector<Collider*> orphans(bi.solids);
  orphans.insert(orphans.end(), bi.triggers.begin(), bi.triggers.end());
  for (Collider* c : orphans) {
    ColliderImpl& ci = *c->impl_;
    ci.body = nullptr;
    if (ci.object) {
      dynamics_->removeRigidBody(ci.object.get());
      ci.object.reset();
    }
    ci.inWorld = false;
  }
  bi.solids.clear();
  bi.triggers.clear();
  bi.object.reset();
  bi.compound.reset();
  for (Collider* c : orphans) {
    if (rehome)
      Attach(*c, FindBody(*c));
    else
      c->impl_->shape.reset();
  }
}

// Gives the body its shape, mass and flags from its colliders and fields, and (re)adds it.
void World::RebuildBody(Rigidbody& rb) {
  BodyImpl& bi = *rb.impl_;
  btRigidBody& body = *bi.object;
  if (body.isInWorld()) dynamics_->removeRigidBody(&body);
  bi.kinematic = rb.isKinematic;
  bi.mode = rb.collisionDetectionMode;
  bi.mass = rb.mass;
  if (!(bi.mass > 0)) {
    Debug::LogWarning("Rigidbody on \"", field_detail::PathOf(rb.gameObject()),
                      "\": mass must be positive; using 1");
    rb.mass = bi.mass = 1.0f;
  }
  std::unique_ptr<btCompoundShape> old = std::move(bi.compound);
  btCollisionShape* shape = &EmptyShape();
  const bool single =
      bi.solids.size() == 1 && bi.solids[0]->impl_->local == btTransform::getIdentity();
  if (single) {
    shape = bi.solids[0]->impl_->shape.get();
  } else if (!bi.solids.empty()) {
    bi.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(bi.solids.size()));
    for (Collider* c : bi.solids)
      bi.compound->addChildShape(c->impl_->local, c->impl_->shape.get());
    shape = bi.compound.get();
  }
  body.setCollisionShape(shape);
  // Inertia about the object's origin: each shape's own, turned into the body's axes, plus
  // its offset (parallel axes); mass shared by the shapes' volumes.
  btVector3 inertia(1, 1, 1);
  if (!bi.solids.empty()) {
    float volume = 0;
    for (Collider* c : bi.solids)
      volume += c->impl_->volume;
    inertia.setZero();
    for (Collider* c : bi.solids) {
      const ColliderImpl& ci = *c->impl_;
      const float m = bi.mass * ci.volume / volume;
      btVector3 own;
      ci.shape->calculateLocalInertia(m, own);
      const btMatrix3x3& r = ci.local.getBasis();
      const btVector3& d = ci.local.getOrigin();
      for (int j = 0; j < 3; ++j) {
        const float turned =
            r[j][0] * r[j][0] * own[0] + r[j][1] * r[j][1] * own[1] + r[j][2] * r[j][2] * own[2];
        inertia[j] += turned + m * (d.length2() - d[j] * d[j]);
      }
    }
  } else {
    inertia *= bi.mass;
  }
  int flags = (body.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK) &
              ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (bi.kinematic) {
    body.setMassProps(0, btVector3(0, 0, 0));
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  } else {
    body.setMassProps(bi.mass, inertia);
  }
  body.setCollisionFlags(flags);
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.updateInertiaTensor();
  SetSweep(bi);
  bi.record.dynamic = !bi.kinematic;
  bi.record.layer = rb.gameObject()->layer();
  AddObject(body, bi.record);
  bi.gravity = rb.useGravity && !bi.kinematic ? Physics::gravity : Vector3(0, 0, 0);
  body.setGravity(ToBt(bi.gravity));
  if (bi.kinematic) {
    body.setActivationState(DISABLE_DEACTIVATION);
  } else {
    body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
  }
}

void World::SetSweep(BodyImpl& bi) {
  btRigidBody& body = *bi.object;
  if (bi.mode == CollisionDetectionMode::Discrete || bi.kinematic) {
    body.setCcdMotionThreshold(0);
    return;
  }
  btVector3 lo, hi;
  body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 e = hi - lo;
  const float smallest = std::min(e.x(), std::min(e.y(), e.z()));
  // Sweep only a step longer than the body is thin: a shorter one still overlaps what it
  // hits at the step's end, and the contact catches it. Half that swept a coin pushed by
  // the plate every step, a fifth of a full machine's step.
  body.setCcdMotionThreshold(smallest);
  body.setCcdSweptSphereRadius(smallest * 0.4f);
}

bool World::IsCompound(const ObjectRecord& r) {
  return r.collider == nullptr && r.body != nullptr && r.body->impl_->compound != nullptr;
}

Collider* World::ColliderOf(const btCollisionObject* object, int childIndex) {
  const ObjectRecord* r = RecordOf(object);
  if (r == nullptr) return nullptr;
  if (r->collider != nullptr) return r->collider;
  if (r->body == nullptr) return nullptr;
  const BodyImpl& bi = *r->body->impl_;
  if (bi.compound == nullptr) return bi.solids.empty() ? nullptr : bi.solids[0];
  return childIndex >= 0 && childIndex < static_cast<int>(bi.solids.size()) ? bi.solids[childIndex]
                                                                            : nullptr;
}

Bounds World::BoundsOf(const Collider& c) {
  Bounds b;
  b.center = c.transform()->position();
  const ColliderImpl& ci = *c.impl_;
  if (!ci.inWorld || !ci.shape) return b;
  btTransform pose;
  if (ci.object)
    pose = ci.object->getWorldTransform();
  else
    pose = ci.body->impl_->object->getWorldTransform() * ci.local;
  btVector3 lo, hi;
  ci.shape->getAabb(pose, lo, hi);
  b.center = FromBt((lo + hi) * 0.5f);
  b.extents = FromBt((hi - lo) * 0.5f);
  return b;
}

// ---- the step ---------------------------------------------------------------------------

bool World::ShapeChanged(const Collider& c) const {
  const ColliderImpl& ci = *c.impl_;
  ShapeDesc d;
  c.Describe(d);
  return !SameDesc(d, ci.desc, ci.points) || c.isTrigger != ci.trigger || c.center != ci.center ||
         c.gameObject()->layer() != ci.layer;
}

void World::SyncBody(Rigidbody& rb) {
  BodyImpl& bi = *rb.impl_;
  btRigidBody& body = *bi.object;
  const Transform* t = rb.transform();
  const Vector3 pos = t->position();
  const Quaternion rot = t->rotation();
  const bool moved = pos != bi.syncedPos || rot != bi.syncedRot;
  if (moved) {
    // Moved by code: a teleport, no velocity from it. Bullet derives a kinematic body's
    // velocity from its interpolation pose, which setCenterOfMassTransform leaves behind.
    body.setCenterOfMassTransform(btTransform(ToBt(rot), ToBt(pos)));
    body.setInterpolationWorldTransform(body.getWorldTransform());
    bi.syncedPos = bi.prevPos = bi.currPos = pos;
    bi.syncedRot = bi.prevRot = bi.currRot = rot;
  }
  // Rebuilt after the move, so that it enters the world where it now is: a pool coin turned
  // dynamic where the hidden ones are parked met every one of them before it was moved.
  const bool rebuild = rb.isKinematic != bi.kinematic || rb.mass != bi.mass ||
                       rb.gameObject()->layer() != bi.record.layer;
  if (rebuild) {
    RebuildBody(rb);
  } else if (rb.collisionDetectionMode != bi.mode) {
    // Only the sweep changes: the body keeps its place in the world and its contacts.
    bi.mode = rb.collisionDetectionMode;
    SetSweep(bi);
  }
  const Vector3 g = rb.useGravity && !bi.kinematic ? Physics::gravity : Vector3(0, 0, 0);
  if (g != bi.gravity) {
    bi.gravity = g;
    body.setGravity(ToBt(g));
    body.activate();
  }
  if (moved && !rebuild) {
    dynamics_->updateSingleAabb(&body);
    body.activate();
  }
  if (bi.movePending || bi.rotatePending) {
    btTransform target = body.getWorldTransform();
    if (bi.movePending) target.setOrigin(ToBt(bi.moveTarget));
    if (bi.rotatePending) target.setRotation(ToBt(bi.rotateTarget));
    bi.movePending = bi.rotatePending = false;
    if (bi.kinematic) {
      // The step derives the body's velocity from the old pose to this one.
      body.setWorldTransform(target);
    } else {
      body.setCenterOfMassTransform(target);
      body.activate();
    }
  }
}

void World::SyncStatic(Collider& c) {
  ColliderImpl& ci = *c.impl_;
  const Transform* t = c.transform();
  const Vector3 pos = t->position();
  const Quaternion rot = t->rotation();
  if (pos == ci.syncedPos && rot == ci.syncedRot) return;
  ci.syncedPos = pos;
  ci.syncedRot = rot;
  ci.object->setWorldTransform(ColliderWorldPose(c));
  ci.object->setInterpolationWorldTransform(ci.object->getWorldTransform());
  dynamics_->updateSingleAabb(ci.object.get());
}

void World::PlaceTriggers(Rigidbody& rb) {
  const btTransform& pose = rb.impl_->object->getWorldTransform();
  for (Collider* c : rb.impl_->triggers) {
    btRigidBody& o = *c->impl_->object;
    o.setWorldTransform(pose * c->impl_->local);
    dynamics_->updateSingleAabb(&o);
  }
}

void World::Sync() {
  Flush();
  // Colliders whose fields changed are built again (out of the loops: it edits the lists).
  rebuild_.clear();
  for (Collider* c : statics_)
    if (ShapeChanged(*c)) rebuild_.push_back(c);
  for (Rigidbody* rb : bodies_) {
    for (Collider* c : rb->impl_->solids)
      if (ShapeChanged(*c)) rebuild_.push_back(c);
    for (Collider* c : rb->impl_->triggers)
      if (ShapeChanged(*c)) rebuild_.push_back(c);
  }
  for (Collider* c : rebuild_) {
    RemoveCollider(*c);
    AddCollider(*c);
  }
  Flush();
  for (size_t i = 0; i < bodies_.size(); ++i)
    SyncBody(*bodies_[i]);
  for (Collider* c : statics_)
    SyncStatic(*c);
  for (Rigidbody* rb : bodies_)
    PlaceTriggers(*rb);
}

void World::Step(float dt) {
  if (dispatching_) {
    Debug::LogWarning("Physics.Simulate: called from a physics callback; ignored");
    return;
  }
  if (dt <= 0) return;
  const auto start = std::chrono::steady_clock::now();
  Flush();
  ++stats_.count;
  if (dynamics_->getNumCollisionObjects() == 0) {
    stats_.milliseconds = 0;
    stats_.bodies = stats_.awakeBodies = 0;
    return;
  }
  Sync();
  workers_->Use(HelpersFor(stats_.awakeBodies));
  for (Rigidbody* rb : bodies_) {
    BodyImpl& bi = *rb->impl_;
    btRigidBody& body = *bi.object;
    if (!bi.kinematic && body.isActive()) {
      // The big engines' drag, not Bullet's damping: v / (1 + drag * dt).
      body.setLinearVelocity(body.getLinearVelocity() / (1.0f + std::max(0.0f, rb->drag) * dt));
      body.setAngularVelocity(body.getAngularVelocity() /
                              (1.0f + std::max(0.0f, rb->angularDrag) * dt));
    }
    bi.preStepVelocity = FromBt(body.getLinearVelocity());
  }
  const bool stepped = dynamics_->stepSimulation(dt, 0, dt) > 0;
  workers_->Rest();
  WriteBack();
  // A step too short to take leaves every contact as it was: nothing to tell.
  if (stepped) {
    Gather();
    Dispatch();
  }
  stats_.bodies = static_cast<int>(bodies_.size());
  stats_.awakeBodies = 0;
  for (const Rigidbody* rb : bodies_) {
    if (!rb->impl_->kinematic && rb->impl_->object->isActive()) ++stats_.awakeBodies;
  }
  stats_.milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int World::HelpersFor(int awakeBodies) const {
  return std::min(settings.contactThreads,
                  awakeBodies / std::max(1, settings.awakeBodiesPerHelper));
}

void World::WriteBack() {
  for (Rigidbody* rb : bodies_) {
    BodyImpl& bi = *rb->impl_;
    bi.prevPos = bi.currPos;
    bi.prevRot = bi.currRot;
    if (!bi.kinematic && !bi.object->isActive()) continue;
    const btTransform& pose = bi.object->getWorldTransform();
    bi.currPos = FromBt(pose.getOrigin());
    bi.currRot = FromBt(pose.getRotation());
    if (bi.currPos == bi.syncedPos && bi.currRot == bi.syncedRot) continue;
    Transform* t = rb->transform();
    t->SetPositionAndRotation(bi.currPos, bi.currRot);
    bi.syncedPos = t->position();
    bi.syncedRot = t->rotation();
  }
}

void World::Interpolate() {
  const float dt = Time::fixedDeltaTime;
  if (bodies_.empty() || dt <= 0) return;
  const float alpha = std::clamp((Time::time - Time::fixedTime) / dt, 0.0f, 1.0f);
  for (Rigidbody* rb : bodies_) {
    BodyImpl& bi = *rb->impl_;
    if (rb->interpolation != RigidbodyInterpolation::Interpolate) continue;
    if (bi.prevPos == bi.currPos && bi.prevRot == bi.currRot) continue;
    Transform* t = rb->transform();
    // Moved by code since the step: that placement wins.
    if (t->position() != bi.syncedPos || t->rotation() != bi.syncedRot) continue;
    t->SetPositionAndRotation(glm::mix(bi.prevPos, bi.currPos, alpha),
                              glm::slerp(bi.prevRot, bi.currRot, alpha));
    bi.syncedPos = t->position();
    bi.syncedRot = t->rotation();
  }
}

void World::Gather() {
  current_.clear();
  // The step listed the manifolds with points while it read them anyway, so that these need
  // not be read again now that other threads have written them.
  for (const Touch& touch : dynamics_->touches()) {
    const btPersistentManifold* m = touch.manifold;
    const int points = touch.points;
    const ObjectRecord* r0 = RecordOf(touch.a);
    const ObjectRecord* r1 = RecordOf(touch.b);
    if (r0 == nullptr || r1 == nullptr) continue;
    const bool trigger = r0->trigger || r1->trigger;
    // Without compounds every point names the same two colliders, and a collision pair
    // touches from its first point: then no point is read at all, since the points were last
    // written on other threads and reading one waits for memory.
    const bool onePair = !IsCompound(*r0) && !IsCompound(*r1);
    const bool single = onePair && !trigger;
    const int looked = single ? 1 : points;
    for (int p = 0; p < looked; ++p) {
      const btManifoldPoint* cp = single ? nullptr : &m->getContactPoint(p);
      Collider* a = ColliderOf(touch.a, cp != nullptr ? cp->m_index0 : -1);
      Collider* b = ColliderOf(touch.b, cp != nullptr ? cp->m_index1 : -1);
      if (a == nullptr || b == nullptr || a == b) continue;
      if (a->GetInstanceID() > b->GetInstanceID()) std::swap(a, b);
      // A trigger is entered on overlap; a collision on its first contact point, which the
      // solver already acts on, so its velocities are those before the impact.
      const bool touching = !trigger || cp->getDistance() <= 0.0f;
      if (!current_.empty() && current_.back().c0 == a && current_.back().c1 == b) {
        current_.back().touching = current_.back().touching || touching;
        continue;
      }
      Pair& pair = current_.emplace_back();
      pair.id0 = a->GetInstanceID();
      pair.id1 = b->GetInstanceID();
      pair.c0 = a;
      pair.c1 = b;
      pair.manifold = m;
      pair.trigger = trigger;
      pair.touching = touching;
    }
  }
  auto before = [](const Pair& x, const Pair& y) {
    return x.id0 != y.id0 ? x.id0 < y.id0 : x.id1 < y.id1;
  };
  std::sort(current_.begin(), current_.end(), before);
  // Points of one pair from several manifolds or compound children become one entry.
  size_t kept = 0;
  for (size_t i = 0; i < current_.size(); ++i) {
    if (kept > 0 && current_[kept - 1].id0 == current_[i].id0 &&
        current_[kept - 1].id1 == current_[i].id1) {
      current_[kept - 1].touching = current_[kept - 1].touching || current_[i].touching;
      continue;
    }
    if (kept != i) current_[kept] = current_[i];
    ++kept;
  }
  current_.resize(kept);

  events_.clear();
  contacts_.clear();
  auto velocityOf = [](Collider* c) {
    Rigidbody* rb = c->attachedRigidbody();
    return rb != nullptr ? rb->impl_->preStepVelocity : Vector3(0, 0, 0);
  };
  auto enter = [&](Pair& pair) {
    Event& e = events_.emplace_back();
    e.c0 = pair.c0;
    e.c1 = pair.c1;
    if (pair.trigger) {
      e.kind = EventKind::TriggerEnter;
      return;
    }
    e.kind = EventKind::CollisionEnter;
    Collider* c0 = pair.c0.get();
    Collider* c1 = pair.c1.get();
    e.v0 = velocityOf(c0);
    e.v1 = velocityOf(c1);
    e.contactBegin = static_cast<int>(contacts_.size());
    const btPersistentManifold* m = pair.manifold;
    for (int p = 0; p < m->getNumContacts(); ++p) {
      const btManifoldPoint& cp = m->getContactPoint(p);
      Collider* a = ColliderOf(m->getBody0(), cp.m_index0);
      Collider* b = ColliderOf(m->getBody1(), cp.m_index1);
      const bool straight = a == c0 && b == c1;
      if (!straight && !(a == c1 && b == c0)) continue;
      // Bullet's normal points from body 1 to body 0; ours towards the first collider.
      const Vector3 n = FromBt(cp.m_normalWorldOnB);
      ContactPoint& out = contacts_.emplace_back();
      out.point = FromBt((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f);
      out.normal = straight ? n : -n;
      out.separation = cp.getDistance();
      out.thisCollider = c0;
      out.otherCollider = c1;
    }
    e.contactCount = static_cast<int>(contacts_.size()) - e.contactBegin;
  };
  auto exit = [&](const Pair& pair) {
    if (!pair.trigger || !pair.entered) return;
    // A collider that left the world drops its pairs without a call.
    Collider* c0 = pair.c0.get();
    Collider* c1 = pair.c1.get();
    if (c0 == nullptr || c1 == nullptr || !c0->inWorld() || !c1->inWorld()) return;
    Event& e = events_.emplace_back();
    e.kind = EventKind::TriggerExit;
    e.c0 = pair.c0;
    e.c1 = pair.c1;
  };
  size_t p = 0;
  for (Pair& cur : current_) {
    while (p < previous_.size() && before(previous_[p], cur))
      exit(previous_[p++]);
    const bool known = p < previous_.size() && !before(cur, previous_[p]);
    const bool wasEntered = known && previous_[p].entered;
    if (known) ++p;
    cur.entered = wasEntered || cur.touching;
    if (!wasEntered && cur.touching) enter(cur);
  }
  while (p < previous_.size())
    exit(previous_[p++]);
  std::swap(previous_, current_);
}

void World::Dispatch() {
  dispatching_ = true;
  for (size_t i = 0; i < events_.size(); ++i) {
    const Event& e = events_[i];
    if (Collider* c0 = e.c0.get()) Deliver(e.kind, *c0, e.c1, e, false);
    if (Collider* c1 = e.c1.get()) Deliver(e.kind, *c1, e.c0, e, true);
  }
  dispatching_ = false;
}

// Calls `self`'s side: the behaviours of its object and of its body's object.
void World::Deliver(EventKind kind, Collider& self, const Ref<Collider>& other, const Event& e,
                    bool second) {
  if (!other) return;
  receivers_.clear();
  GameObject* go = self.gameObject();
  for (const auto& comp : go->components())
    if (auto* b = dynamic_cast<Behaviour*>(comp.get())) receivers_.emplace_back(b);
  Rigidbody* rb = self.attachedRigidbody();
  if (rb != nullptr && rb->gameObject() != go) {
    for (const auto& comp : rb->gameObject()->components())
      if (auto* b = dynamic_cast<Behaviour*>(comp.get())) receivers_.emplace_back(b);
  }
  Collision collision;
  if (kind == EventKind::CollisionEnter) {
    collision.relativeVelocity = second ? e.v0 - e.v1 : e.v1 - e.v0;
    collision.contactCount = e.contactCount;
    collision.contacts_ = contacts_.data() + e.contactBegin;
    collision.flip_ = second;
  }
  for (size_t i = 0; i < receivers_.size(); ++i) {
    Behaviour* b = receivers_[i].get();
    Collider* o = other.get();
    if (o == nullptr) return;
    if (b == nullptr || !b->isActiveAndEnabled()) continue;
    switch (kind) {
      case EventKind::TriggerEnter:
        b->OnTriggerEnter(*o);
        break;
      case EventKind::TriggerExit:
        b->OnTriggerExit(*o);
        break;
      case EventKind::CollisionEnter:
        collision.collider = o;
        collision.rigidbody = o->attachedRigidbody();
        b->OnCollisionEnter(collision);
        break;
    }
  }
}

// ---- queries ----------------------------------------------------------------------------

namespace {

struct RayQuery final : btCollisionWorld::RayResultCallback {
  int layerMask = 0;
  bool hitTriggers = true;
  bool nearestOnly = true;
  float length = 0;
  btVector3 from, to;
  RaycastHit* hits = nullptr;
  int capacity = 0;
  int count = 0;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const ObjectRecord* r = RecordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return r != nullptr && (hitTriggers || !r->trigger);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorld) override {
    const int child =
        result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = World::ColliderOf(result.m_collisionObject, child);
    if (c == nullptr || (layerMask & (1 << c->gameObject()->layer())) == 0)
      return m_closestHitFraction;
    RaycastHit hit;
    const btVector3 n = normalInWorld ? result.m_hitNormalLocal
                                      : result.m_collisionObject->getWorldTransform().getBasis() *
                                            result.m_hitNormalLocal;
    hit.point = FromBt(from.lerp(to, result.m_hitFraction));
    hit.normal = glm::normalize(FromBt(n));
    hit.distance = result.m_hitFraction * length;
    hit.collider = c;
    hit.rigidbody = c->attachedRigidbody();
    if (nearestOnly) {
      if (result.m_hitFraction >= m_closestHitFraction && count > 0) return m_closestHitFraction;
      hits[0] = hit;
      count = 1;
      m_closestHitFraction = result.m_hitFraction;
      m_collisionObject = result.m_collisionObject;
      return m_closestHitFraction;
    }
    // Nearest first; when full, a nearer hit pushes out the farthest.
    int at = count;
    if (count == capacity) {
      if (hits[capacity - 1].distance <= hit.distance) return m_closestHitFraction;
      at = capacity - 1;
    } else {
      ++count;
    }
    while (at > 0 && hits[at - 1].distance > hit.distance) {
      hits[at] = hits[at - 1];
      --at;
    }
    hits[at] = hit;
    m_collisionObject = result.m_collisionObject;
    return m_closestHitFraction;
  }
};

}  // namespace

int World::Raycast(const Ray& ray, float maxDistance, int layerMask,
                   QueryTriggerInteraction triggers, RaycastHit* hits, int capacity,
                   bool nearestOnly) {
  if (hits == nullptr || capacity <= 0 || !(maxDistance > 0)) return 0;
  const float len = glm::length(ray.direction);
  if (!(len > 0)) return 0;
  // Far enough for any level, near enough for Bullet's single-precision ray maths.
  const float distance = std::min(maxDistance, 1.0e5f);
  Flush();
  RayQuery q;
  q.layerMask = layerMask;
  q.hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                  (triggers == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
  q.nearestOnly = nearestOnly;
  q.length = distance;
  q.from = ToBt(ray.origin);
  q.to = ToBt(ray.origin + ray.direction / len * distance);
  q.hits = hits;
  q.capacity = capacity;
  dynamics_->rayTest(q.from, q.to, q);
  return q.count;
}

}  // namespace physics_detail
