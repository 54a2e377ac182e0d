/*
 * Steps a Bullet world in which fast bodies are swept as balls, many at a time, and in which sleep
 * islands may be found by `islands_`. Two passes fill `movers_` and `swept_`:
 * predictUnconstraintMotion for createPredictiveContacts, which must follow it, and
 * integrateTransforms for its own use. SweepMovers writes each result into its Mover, and only
 * afterwards are manifolds made or bodies moved, so the sweeps of a pass all see the same poses.
 * calculateSimulationIslands sets `ownIslands_`, which solveConstraints reads later in the step to
 * pick its path and to fill `touches_`.
 */
#include "platform/physics/DynamicsWorld_internal.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCylinderShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <LinearMath/btTransformUtil.h>

#include <utility>

namespace physics_detail {

namespace {

// Room for a full pool of coins, so that play never grows the buffers.
constexpr size_t kMoversReserved = 1024;
// A full pool of 512 coins touches about eight neighbours each.
constexpr size_t kTouchesReserved = 4096;

// Bullet's sweep filter: not the body itself, only what the pair filters and the dispatcher
// would let it touch and push against, and only hits it moves into.
class NotMeCallback final : public btCollisionWorld::ClosestConvexResultCallback {
 public:
  NotMeCallback(btCollisionObject* me, const btVector3& from, const btVector3& to,
                btOverlappingPairCache* pairs, btDispatcher* dispatcher)
      : ClosestConvexResultCallback(from, to), me_(me), pairs_(pairs), dispatcher_(dispatcher) {}

  // The dot product of hit normal and travel must be below minus this, so it is a length along the
  // normal, not a fraction.
  btScalar allowedPenetration = 0;

  // Returning 1 early leaves m_closestHitFraction as it was, so a refused hit neither hides a
  // farther one nor shortens the search. With a travel of (0, -2, 0), a floor's normal (0, 1, 0)
  // gives -2 and counts, while a wall's normal (1, 0, 0) gives 0 and is skipped, so a body sliding
  // along a wall isn't stopped by it.
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                           bool normalInWorldSpace) override {
    if (result.m_hitCollisionObject == me_) return 1.0f;
    if (!result.m_hitCollisionObject->hasContactResponse()) return 1.0f;
    const btVector3 relativeVelocity = m_convexToWorld - m_convexFromWorld;
    if (result.m_hitNormalLocal.dot(relativeVelocity) >= -allowedPenetration) return 1.0f;
    return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (proxy->m_clientObject == me_) return false;
    if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
    // The base class has already compared groups and masks, so the pair cache is asked only when a
    // custom filter is installed.
    if (pairs_->getOverlapFilterCallback() != nullptr &&
        !pairs_->needsBroadphaseCollision(proxy, me_->getBroadphaseHandle()))
      return false;
    auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
    return dispatcher_->needsCollision(me_, other) && dispatcher_->needsResponse(me_, other);
  }

 private:
  btCollisionObject* me_;
  btOverlappingPairCache* pairs_;
  btDispatcher* dispatcher_;
};

// Narrows [t0, t1] of the path p + t * d to where |p + t * d| <= half along one axis.
bool ClipToSlab(btScalar p, btScalar d, btScalar half, btScalar& t0, btScalar& t1) {
  // A path parallel to the slab is inside for its whole length or not at all, and dividing by such
  // a d would blow up.
  if (btFabs(d) < btScalar(1e-12)) return btFabs(p) <= half;
  btScalar a = (-half - p) / d, b = (half - p) / d;
  if (a > b) std::swap(a, b);
  t0 = btMax(t0, a);
  t1 = btMin(t1, b);
  return t0 <= t1;
}

// Whether a ball of `radius` going from `from` towards `to` comes near a box's or a cylinder's
// bounds before the fraction `until` of the way. The exact test is a conservative advancement,
// many times dearer, and most bodies the tree hands over lie beside the path or beyond the
// nearest hit so far. True for other shapes.
bool PathNears(const btCollisionObject& object, const btVector3& from, const btVector3& to,
               btScalar radius, btScalar until) {
  const btCollisionShape* shape = object.getCollisionShape();
  const int type = shape->getShapeType();
  if (type != BOX_SHAPE_PROXYTYPE && type != CYLINDER_SHAPE_PROXYTYPE) return true;
  const btTransform& pose = object.getWorldTransform();
  const btVector3 p = pose.invXform(from);
  // Taken as a difference of two local points, so the pose's translation cancels and t means the
  // same fraction here as in the world.
  const btVector3 d = pose.invXform(to) - p;
  // A little slack for the exact test's own tolerance.
  const btScalar reach = radius * btScalar(1.01) + btScalar(1e-3);
  btScalar t0 = 0, t1 = until;
  if (type == BOX_SHAPE_PROXYTYPE) {
    const btVector3 e = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    for (int i = 0; i < 3; ++i)
      if (!ClipToSlab(p[i], d[i], e[i] + reach, t0, t1)) return false;
    return true;
  }
  const auto* cylinder = static_cast<const btCylinderShape*>(shape);
  const int up = cylinder->getUpAxis();
  const btVector3 e = cylinder->getHalfExtentsWithMargin();
  if (!ClipToSlab(p[up], d[up], e[up] + reach, t0, t1)) return false;
  // The nearest the path comes to the axis within the slab.
  btVector3 q = p, dq = d;
  q[up] = 0;
  dq[up] = 0;
  const btScalar dd = dq.length2();
  // Squared distance to the axis is a parabola in t, so clamping its lowest point to the interval
  // gives the nearest point allowed. With q = (-3, 0, 1) and dq = (4, 0, 0) the lowest point is t
  // = 0.75, at distance 1; if the interval ends at 0.5, the squared distance there is 2. A path
  // along the axis keeps one distance throughout, so t0 will do.
  const btScalar t = dd > btScalar(1e-12) ? btClamped(-q.dot(dq) / dd, t0, t1) : t0;
  const btScalar r = cylinder->getRadius() + reach;
  return (q + dq * t).length2() <= r * r;
}

// Bullet's convex sweep along a ray through the broadphase's trees.
class SweepCallback final : public btBroadphaseRayCallback {
 public:
  SweepCallback(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                NotMeCallback& result, bool anyShape)
      : shape_(shape), from_(from), to_(to), result_(result), anyShape_(anyShape) {
    const btVector3 travel = to.getOrigin() - from.getOrigin();
    const btVector3 dir = travel.fuzzyZero() ? btVector3(0, 0, 0) : travel.normalized();
    for (int i = 0; i < 3; ++i) {
      // A zero component gets a huge inverse instead of a division by zero, which the tree's box
      // test can still multiply with.
      m_rayDirectionInverse[i] = dir[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.0;
    }
    m_lambda_max = dir.dot(travel);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    // Nothing can be nearer than a hit at fraction 0, and once `again` is set this sweep's result
    // is thrown away, so the remaining leaves cost only this test.
    if (result_.m_closestHitFraction == btScalar(0.f) || again) return false;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result_.needsCollision(object->getBroadphaseHandle())) return true;
    // Asked after the filter, so a mesh or compound that the body may not touch doesn't force a
    // second sweep.
    if (!anyShape_ && !object->getCollisionShape()->isConvex()) {
      again = true;
      return false;
    }
    // A sphere's margin is its radius, so this passes the whole ball. The closest fraction shrinks
    // as hits come in, so later leaves are rejected more often.
    if (!PathNears(*object, from_.getOrigin(), to_.getOrigin(), shape_.getMargin(),
                   result_.m_closestHitFraction))
      return true;
    btCollisionWorld::objectQuerySingle(&shape_, from_, to_, object, object->getCollisionShape(),
                                        object->getWorldTransform(), result_,
                                        result_.allowedPenetration);
    return true;
  }

  bool again = false;

 private:
  const btConvexShape& shape_;
  const btTransform& from_;
  const btTransform& to_;
  NotMeCallback& result_;
  bool anyShape_;
};

// The tree walk takes no answer from Process, so the value returned by the callback is dropped and
// the walk goes on to its end; stopping early rests on the first test in SweepCallback::process.
struct RayTester final : btDbvt::ICollide {
  explicit RayTester(SweepCallback& callback) : callback(callback) {}
  void Process(const btDbvtNode* leaf) override {
    callback.process(static_cast<const btBroadphaseProxy*>(leaf->data));
  }
  SweepCallback& callback;
};

}  // namespace

DynamicsWorld::DynamicsWorld(btDispatcher* dispatcher, btDbvtBroadphase* broadphase,
                             btConstraintSolver* solver, btCollisionConfiguration* config,
                             StepWorkers& workers)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config),
      broadphase_(*broadphase),
      workers_(workers) {
  movers_.reserve(kMoversReserved);
  swept_.reserve(kMoversReserved);
  touches_.reserve(kTouchesReserved);
}

// Both sides of the comparison are squared lengths: with a squared threshold of 0.01, a move of
// 0.2 gives 0.04 and is swept. A threshold of 0 turns sweeping off for the body. `swept_` holds
// indices, not pointers, because `movers_` may still grow and move its elements.
void DynamicsWorld::AddMover(btRigidBody& body, const btTransform& predicted) {
  Mover& m = movers_.emplace_back();
  m.body = &body;
  m.predicted = predicted;
  const btScalar motion = (predicted.getOrigin() - body.getWorldTransform().getOrigin()).length2();
  const btScalar threshold = body.getCcdSquareMotionThreshold();
  m.swept = getDispatchInfo().m_useContinuous && threshold != 0 && threshold < motion &&
            body.getCollisionShape()->isConvex();
  if (m.swept) swept_.push_back(static_cast<int>(movers_.size() - 1));
}

void DynamicsWorld::SweepMovers() {
  // The loop below reads what the helpers wrote, so every item must be finished when Run returns.
  workers_.Run(static_cast<int>(swept_.size()), &SweepOne, this);
  for (const int i : swept_) {
    if (movers_[i].again) Sweep(movers_[i], true);
  }
}

// `item` counts through `swept_`, which names each mover once, so no two threads write to the same
// Mover.
void DynamicsWorld::SweepOne(void* self, int item) {
  auto& world = *static_cast<DynamicsWorld*>(self);
  world.Sweep(world.movers_[static_cast<size_t>(world.swept_[static_cast<size_t>(item)])], false);
}

// Runs on several threads at once, so it may only read the world and must write nothing shared but
// its own `m`. The callback, ball and tree stack belong to the call or the thread.
void DynamicsWorld::Sweep(Mover& m, bool anyShape) const {
  btRigidBody& body = *m.body;
  const btTransform& from = body.getWorldTransform();
  btTransform to = m.predicted;
  // Keeping the start's rotation makes the sweep a pure translation.
  to.setBasis(from.getBasis());
  NotMeCallback result(&body, from.getOrigin(), m.predicted.getOrigin(),
                       broadphase_.getOverlappingPairCache(), m_dispatcher1);
  result.allowedPenetration = getDispatchInfo().m_allowedCcdPenetration;
  result.m_collisionFilterGroup = body.getBroadphaseProxy()->m_collisionFilterGroup;
  result.m_collisionFilterMask = body.getBroadphaseProxy()->m_collisionFilterMask;
  const btSphereShape sphere(body.getCcdSweptSphereRadius());

  // The bounds of the ball turning along the way, as Bullet's sweep takes them.
  btVector3 linear, angular;
  btTransformUtil::calculateVelocity(from, to, 1.0f, linear, angular);
  btTransform turn;
  turn.setIdentity();
  turn.setRotation(from.getRotation());
  btVector3 boundsMin, boundsMax;
  sphere.calculateTemporalAabb(turn, btVector3(0, 0, 0), angular, 1.0f, boundsMin, boundsMax);

  SweepCallback sweep(sphere, from, to, result, anyShape);
  RayTester tester(sweep);
  // Each thread walks with its own stack; it grows once.
  thread_local btAlignedObjectArray<const btDbvtNode*> stack;
  // Both of the broadphase's trees share one `result`, so a hit found in the first already cuts
  // short the exact tests in the second.
  for (const btDbvt& tree : broadphase_.m_sets) {
    tree.rayTestInternal(tree.m_root, from.getOrigin(), to.getOrigin(), sweep.m_rayDirectionInverse,
                         sweep.m_signs, sweep.m_lambda_max, boundsMin, boundsMax, stack, tester);
  }
  m.again = sweep.again;
  m.hit = nullptr;
  m.fraction = 1;
  // A sweep that must be repeated leaves `hit` null, so its partial result can't be taken for a
  // real one. The callers test `hit` alone to learn whether there was one.
  if (!sweep.again && result.hasHit() && result.m_closestHitFraction < 1.f) {
    m.fraction = result.m_closestHitFraction;
    m.normal = result.m_hitNormalWorld;
    m.hit = result.m_hitCollisionObject;
  }
}

void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
  movers_.clear();
  swept_.clear();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    // A hit in the last integrateTransforms left this at 0.
    body->setHitFraction(1.f);
    if (body->isStaticOrKinematicObject()) continue;
    body->applyDamping(timeStep);
    btTransform& predicted = body->getInterpolationWorldTransform();
    body->predictIntegratedTransform(timeStep, predicted);
    if (body->isActive()) AddMover(*body, predicted);
  }
}

void DynamicsWorld::createPredictiveContacts(btScalar) {
  // The last step's predictive manifolds go back to the dispatcher before new ones are added to
  // the list.
  releasePredictiveContacts();
  SweepMovers();
  // A contact where the sweep stopped, for the solver to act on this step.
  for (const int i : swept_) {
    const Mover& m = movers_[i];
    if (m.hit == nullptr) continue;
    btRigidBody* body = m.body;
    const btVector3 travel =
        (m.predicted.getOrigin() - body->getWorldTransform().getOrigin()) * m.fraction;
    // The gap still open along the normal, positive when the body moves towards the surface: a
    // travel of (0, -2, 0) cut at fraction 0.25 is (0, -0.5, 0), and against the normal (0, 1, 0)
    // gives 0.5.
    const btScalar distance = travel.dot(-m.normal);
    btPersistentManifold* manifold = m_dispatcher1->getNewManifold(body, m.hit);
    m_predictiveManifolds.push_back(manifold);
    const btVector3 pointB = body->getWorldTransform().getOrigin() + travel;
    const btVector3 localB = m.hit->getWorldTransform().inverse() * pointB;
    btManifoldPoint point(btVector3(0, 0, 0), localB, m.normal, distance);
    btManifoldPoint& added = manifold->getContactPoint(manifold->addManifoldPoint(point, true));
    // The bodies haven't met yet, so the contact must not bounce them apart.
    added.m_combinedRestitution = 0;
    added.m_combinedFriction = gCalculateCombinedFrictionCallback(body, m.hit);
    added.m_positionWorldOnA = body->getWorldTransform().getOrigin();
    added.m_positionWorldOnB = pointB;
  }
}

void DynamicsWorld::integrateTransforms(btScalar timeStep) {
  movers_.clear();
  swept_.clear();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    body->setHitFraction(1.f);
    if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
    // A local pose, since the solver has changed the velocities and the earlier prediction no
    // longer holds.
    btTransform predicted;
    body->predictIntegratedTransform(timeStep, predicted);
    AddMover(*body, predicted);
  }
  SweepMovers();
  // Bodies move only from here on, after the last sweep has read their poses. Movers that weren't
  // swept or met nothing take their full predicted pose.
  for (Mover& m : movers_) {
    btRigidBody* body = m.body;
    if (m.hit != nullptr) {
      // Stop where the sweep met something; the contact pushes back next step.
      body->setHitFraction(m.fraction);
      // Integrates again over the shortened time, so the rotation is cut along with the travel: a
      // step of 1/60 with a hit at 0.25 becomes 1/240.
      body->predictIntegratedTransform(timeStep * body->getHitFraction(), m.predicted);
      body->setHitFraction(0.f);
    }
    body->proceedToTransform(m.predicted);
  }
}

void DynamicsWorld::calculateSimulationIslands() {
  // The islands and the solver's set-up take longer than the helpers watch between rounds.
  workers_.Expect();
  // Kept in a member because solveConstraints must take the same path: `islands_` is up to date
  // only if Find ran this step.
  ownIslands_ = m_constraints.size() == 0 && !getSimulationIslandManager()->getSplitIslands();
  if (!ownIslands_) {
    btDiscreteDynamicsWorld::calculateSimulationIslands();
    return;
  }
  islands_.Find(*this, m_predictiveManifolds);
}

void DynamicsWorld::solveConstraints(btContactSolverInfo& info) {
  touches_.clear();
  if (!ownIslands_) {
    btDiscreteDynamicsWorld::solveConstraints(info);
    // Bullet's own path lists no touches, so they are gathered here in the dispatcher's order, as
    // Settle does on the other path.
    for (int i = 0; i < m_dispatcher1->getNumManifolds(); ++i) {
      const btPersistentManifold* m = m_dispatcher1->getManifoldByIndexInternal(i);
      if (m->getNumContacts() > 0)
        touches_.push_back({m, m->getBody0(), m->getBody1(), m->getNumContacts()});
    }
    return;
  }
  // Must come before the solve, since it sets which bodies are asleep or awake, and it fills
  // `touches_` on the way.
  islands_.Settle(*this, *m_dispatcher1, touches_);
  const int manifolds = m_dispatcher1->getNumManifolds();
  m_constraintSolver->prepareSolve(getNumCollisionObjects(), manifolds);
  // An empty array has no first element to point to. The joints are passed as null and 0 because
  // this path is taken only when the world has none.
  if (getNumCollisionObjects() > 0)
    m_constraintSolver->solveGroup(&m_collisionObjects[0], getNumCollisionObjects(),
                                   m_dispatcher1->getInternalManifoldPointer(), manifolds, nullptr,
                                   0, info, m_debugDrawer, m_dispatcher1);
  m_constraintSolver->allSolved(info, m_debugDrawer);
}

}  // namespace physics_detail
