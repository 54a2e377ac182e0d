// The contact solver's rows: each manifold's points made into contact rows, and its friction
// into one patch (two directions and a twist) or, as Bullet asks it, rows a point.

#include <algorithm>
#include <cmath>

#include "platform/physics/ContactSolver_internal.h"

namespace physics_detail {

namespace {

// Points slower across their normal than this (units/s) are at rest, for friction.
constexpr btScalar kRestingSlide = 0.25f;
// Points spread less than this (units) from their centre hold no twist of their own.
constexpr btScalar kMinTwistReach = 0.01f;
// The part of a twist row's full correction taken each iteration: the full one overshoots
// against the friction rows of a patch off the coin's centre, and a stack of offset coins rang
// and never slept.
constexpr btScalar kTwistStep = 0.5f;

// One body's side of a friction row along `axis` (its sign for that side); a static side has
// none.
void FrictionSide(const btRigidBody* body, const btVector3& axis, const btVector3& relPos,
                  btVector3& normal, btVector3& cross, btVector3& angular) {
  if (body == nullptr) {
    normal.setZero();
    cross.setZero();
    angular.setZero();
    return;
  }
  normal = axis;
  cross = relPos.cross(normal);
  angular = body->getInvInertiaTensorWorld() * cross * body->getAngularFactor();
}

}  // namespace

void ContactSolver::Convert(Strip& strip, btPersistentManifold& manifold) {
  btCollisionObject* o0 = const_cast<btCollisionObject*>(manifold.getBody0());
  btCollisionObject* o1 = const_cast<btCollisionObject*>(manifold.getBody1());
  const int a = o0->getCompanionId(), b = o1->getCompanionId();
  // A kinematic side pushes with its own velocity; a static one is the strip's body at rest.
  btSolverBody moving0, moving1;
  auto side = [&](int id, btCollisionObject* o, btSolverBody& moving) -> btSolverBody& {
    if (id >= 0) return bodies_[id];
    if (!o->isKinematicObject()) return strip.fixed;
    initSolverBody(&moving, o, info_.m_timeStep);
    return moving;
  };
  const Sides sides{
      &side(a, o0, moving0), &side(b, o1, moving1), &MotionOf(strip, a), &MotionOf(strip, b), a, b};
  const btVector3& originA = o0->getWorldTransform().getOrigin();
  const btVector3& originB = o1->getWorldTransform().getOrigin();
  const int firstContact = static_cast<int>(strip.contacts.size());
  for (int j = 0; j < manifold.getNumContacts(); ++j) {
    btManifoldPoint& cp = manifold.getContactPoint(j);
    if (cp.getDistance() > manifold.getContactProcessingThreshold()) continue;
    const int contactIndex = static_cast<int>(strip.contacts.size());
    btSolverConstraint& contact = strip.contacts.emplace_back();
    contact.m_solverBodyIdA = a;
    contact.m_solverBodyIdB = b;
    contact.m_originalContactPoint = &cp;
    const btVector3 relPos1 = cp.getPositionWorldOnA() - originA;
    const btVector3 relPos2 = cp.getPositionWorldOnB() - originB;
    SetUpContact(contact, *sides.bodyA, *sides.bodyB, *sides.motionA, *sides.motionB, cp, relPos1,
                 relPos2);
    if (!twoFrictionDirections_) PointFriction(strip, sides, cp, contactIndex, relPos1, relPos2);
  }
  const int contacts = static_cast<int>(strip.contacts.size()) - firstContact;
  if (twoFrictionDirections_ && contacts > 0)
    PatchFriction(strip, sides, originA, originB, firstContact, contacts);
}

void ContactSolver::PointFriction(Strip& strip, const Sides& sides, btManifoldPoint& cp,
                                  int contactIndex, const btVector3& relPos1,
                                  const btVector3& relPos2) {
  // Bullet's one direction: along the sliding, or any across the normal when there is none.
  btVector3 vel1, vel2;
  sides.bodyA->getVelocityInLocalPointNoDelta(relPos1, vel1);
  sides.bodyB->getVelocityInLocalPointNoDelta(relPos2, vel2);
  const btVector3 vel = vel1 - vel2;
  const btVector3& normal = cp.m_normalWorldOnB;
  cp.m_lateralFrictionDir1 = vel - normal * normal.dot(vel);
  const btScalar length2 = cp.m_lateralFrictionDir1.length2();
  if (length2 > SIMD_EPSILON) {
    cp.m_lateralFrictionDir1 *= 1.f / btSqrt(length2);
    cp.m_lateralFrictionDir2 = cp.m_lateralFrictionDir1.cross(normal);
    cp.m_lateralFrictionDir2.normalize();
  } else {
    btPlaneSpace1(normal, cp.m_lateralFrictionDir1, cp.m_lateralFrictionDir2);
  }
  Patch& patch = strip.patches.emplace_back();
  patch.firstContact = contactIndex;
  patch.contacts = 1;
  patch.firstFriction = static_cast<int>(strip.frictions.size());
  patch.frictions = 1;
  btSolverConstraint& friction = strip.frictions.emplace_back();
  friction.m_solverBodyIdA = sides.a;
  friction.m_solverBodyIdB = sides.b;
  SetUpFriction(friction, cp.m_lateralFrictionDir1, sides, cp.m_combinedFriction, relPos1, relPos2,
                0);
}

void ContactSolver::PatchFriction(Strip& strip, const Sides& sides, const btVector3& originA,
                                  const btVector3& originB, int firstContact, int contacts) {
  // The points' friction acts at their centre, with a twist about the normal for the spread of
  // the points: three rows a manifold instead of two a point, for the same hold. At rest it
  // holds along axes set by the normal alone and starts from the hold of the step before
  // (kept on the points, shared out): found anew each step along the drift, the hold never
  // settled within the iterations, and resting coins crept. Sliding, it acts against the
  // sliding, which is the bodies' own motion; their weight this step is for the hold to cancel.
  btVector3 onA(0, 0, 0), onB(0, 0, 0), normal(0, 0, 0);
  btScalar lateral1 = 0, lateral2 = 0, twistHold = 0, friction = 0;
  for (int k = 0; k < contacts; ++k) {
    const auto& cp = *static_cast<const btManifoldPoint*>(
        strip.contacts[static_cast<size_t>(firstContact + k)].m_originalContactPoint);
    onA += cp.getPositionWorldOnA();
    onB += cp.getPositionWorldOnB();
    normal += cp.m_normalWorldOnB;
    lateral1 += cp.m_appliedImpulseLateral1;
    lateral2 += cp.m_appliedImpulseLateral2;
    twistHold += cp.m_prevRHS;
    friction += cp.m_combinedFriction;
  }
  if (normal.length2() < SIMD_EPSILON) return;
  normal.normalize();
  const btScalar share = btScalar(1) / static_cast<btScalar>(contacts);
  onA *= share;
  onB *= share;
  friction *= share;
  btScalar reach = 0;
  for (int k = 0; k < contacts; ++k) {
    const auto& cp = *static_cast<const btManifoldPoint*>(
        strip.contacts[static_cast<size_t>(firstContact + k)].m_originalContactPoint);
    reach += (cp.getPositionWorldOnB() - onB).length();
  }
  reach *= share;
  const btVector3 relPos1 = onA - originA, relPos2 = onB - originB;

  Patch& patch = strip.patches.emplace_back();
  patch.firstContact = firstContact;
  patch.contacts = contacts;
  patch.firstFriction = static_cast<int>(strip.frictions.size());
  patch.frictions = reach > kMinTwistReach ? 3 : 2;
  btPlaneSpace1(normal, patch.axis1, patch.axis2);
  const btVector3 hold = patch.axis1 * lateral1 + patch.axis2 * lateral2;
  const btSolverBody& bodyA = *sides.bodyA;
  const btSolverBody& bodyB = *sides.bodyB;
  const btVector3 own = bodyA.m_linearVelocity + bodyA.m_angularVelocity.cross(relPos1) -
                        bodyB.m_linearVelocity - bodyB.m_angularVelocity.cross(relPos2);
  const btVector3 sliding = own - normal * normal.dot(own);
  const btScalar slide2 = sliding.length2();
  if (slide2 > kRestingSlide * kRestingSlide) {
    patch.axis1 = sliding / btSqrt(slide2);
    patch.axis2 = patch.axis1.cross(normal).normalized();
  }
  patch.normal = normal;
  const btScalar warm = info_.m_warmstartingFactor;
  for (int d = 0; d < 2; ++d) {
    btSolverConstraint& f = strip.frictions.emplace_back();
    f.m_solverBodyIdA = sides.a;
    f.m_solverBodyIdB = sides.b;
    const btVector3& axis = d == 0 ? patch.axis1 : patch.axis2;
    SetUpFriction(f, axis, sides, friction, relPos1, relPos2, hold.dot(axis) * warm);
  }
  if (patch.frictions == 3) {
    btSolverConstraint& f = strip.frictions.emplace_back();
    f.m_solverBodyIdA = sides.a;
    f.m_solverBodyIdB = sides.b;
    SetUpTwist(f, normal, sides, friction * reach, twistHold * warm);
  }
}

void ContactSolver::SetUpContact(btSolverConstraint& c, const btSolverBody& bodyA,
                                 const btSolverBody& bodyB, Motion& motionA, Motion& motionB,
                                 const btManifoldPoint& cp, const btVector3& relPos1,
                                 const btVector3& relPos2) {
  btRigidBody* rb0 = bodyA.m_originalBody;
  btRigidBody* rb1 = bodyB.m_originalBody;
  const btVector3& normal = cp.m_normalWorldOnB;
  const btScalar invTimeStep = btScalar(1) / info_.m_timeStep;
  const btScalar cfm = info_.m_globalCfm * invTimeStep;
  const btScalar erp = info_.m_erp2;

  const btVector3 torqueAxis0 = relPos1.cross(normal);
  c.m_angularComponentA =
      rb0 ? rb0->getInvInertiaTensorWorld() * torqueAxis0 * rb0->getAngularFactor()
          : btVector3(0, 0, 0);
  const btVector3 torqueAxis1 = relPos2.cross(normal);
  c.m_angularComponentB =
      rb1 ? rb1->getInvInertiaTensorWorld() * -torqueAxis1 * rb1->getAngularFactor()
          : btVector3(0, 0, 0);
  btScalar denom0 = 0.f, denom1 = 0.f;
  if (rb0) denom0 = rb0->getInvMass() + normal.dot(c.m_angularComponentA.cross(relPos1));
  if (rb1) denom1 = rb1->getInvMass() + normal.dot((-c.m_angularComponentB).cross(relPos2));
  c.m_jacDiagABInv = info_.m_sor / (denom0 + denom1 + cfm);

  if (rb0) {
    c.m_contactNormal1 = normal;
    c.m_relpos1CrossNormal = torqueAxis0;
  } else {
    c.m_contactNormal1.setZero();
    c.m_relpos1CrossNormal.setZero();
  }
  if (rb1) {
    c.m_contactNormal2 = -normal;
    c.m_relpos2CrossNormal = -torqueAxis1;
  } else {
    c.m_contactNormal2.setZero();
    c.m_relpos2CrossNormal.setZero();
  }

  const btScalar penetration = cp.getDistance() + info_.m_linearSlop;
  c.m_friction = cp.m_combinedFriction;
  // Coins do not bounce: the bodies' velocity at the point is needed only for what does.
  btScalar restitution = 0.f;
  if (cp.m_combinedRestitution > btScalar(0)) {
    const btVector3 vel1 = rb0 ? rb0->getVelocityInLocalPoint(relPos1) : btVector3(0, 0, 0);
    const btVector3 vel2 = rb1 ? rb1->getVelocityInLocalPoint(relPos2) : btVector3(0, 0, 0);
    restitution =
        btMax(btScalar(0), restitutionCurve(normal.dot(vel1 - vel2), cp.m_combinedRestitution,
                                            info_.m_restitutionVelocityThreshold));
  }

  // Warm start from the impulse the point carried last step.
  c.m_appliedImpulse = cp.m_appliedImpulse * info_.m_warmstartingFactor;
  motionA.Apply(c.m_contactNormal1, c.m_angularComponentA, c.m_appliedImpulse);
  motionB.Apply(c.m_contactNormal2, c.m_angularComponentB, c.m_appliedImpulse);
  c.m_appliedPushImpulse = 0.f;

  const btScalar vel1Dotn =
      c.m_contactNormal1.dot(bodyA.m_linearVelocity + bodyA.m_externalForceImpulse) +
      c.m_relpos1CrossNormal.dot(bodyA.m_angularVelocity + bodyA.m_externalTorqueImpulse);
  const btScalar vel2Dotn =
      c.m_contactNormal2.dot(bodyB.m_linearVelocity + bodyB.m_externalForceImpulse) +
      c.m_relpos2CrossNormal.dot(bodyB.m_angularVelocity + bodyB.m_externalTorqueImpulse);
  btScalar positionalError = 0.f;
  btScalar velocityError = restitution - (vel1Dotn + vel2Dotn);
  if (penetration > 0)
    velocityError -= penetration * invTimeStep;
  else
    positionalError = -penetration * erp * invTimeStep;
  const btScalar penetrationImpulse = positionalError * c.m_jacDiagABInv;
  const btScalar velocityImpulse = velocityError * c.m_jacDiagABInv;
  c.m_rhs = penetrationImpulse + velocityImpulse;
  c.m_rhsPenetration = 0.f;
  c.m_cfm = cfm * c.m_jacDiagABInv;
  c.m_lowerLimit = 0;
  c.m_upperLimit = 1e10f;
}

void ContactSolver::SetUpFriction(btSolverConstraint& f, const btVector3& axis, const Sides& sides,
                                  btScalar friction, const btVector3& relPos1,
                                  const btVector3& relPos2, btScalar warmImpulse) {
  const btSolverBody& bodyA = *sides.bodyA;
  const btSolverBody& bodyB = *sides.bodyB;
  btRigidBody* body0 = bodyA.m_originalBody;
  btRigidBody* body1 = bodyB.m_originalBody;
  f.m_friction = friction;
  f.m_originalContactPoint = nullptr;
  f.m_appliedImpulse = warmImpulse;
  f.m_appliedPushImpulse = 0.f;
  FrictionSide(body0, axis, relPos1, f.m_contactNormal1, f.m_relpos1CrossNormal,
               f.m_angularComponentA);
  FrictionSide(body1, -axis, relPos2, f.m_contactNormal2, f.m_relpos2CrossNormal,
               f.m_angularComponentB);
  if (warmImpulse != btScalar(0)) {
    sides.motionA->Apply(f.m_contactNormal1, f.m_angularComponentA, warmImpulse);
    sides.motionB->Apply(f.m_contactNormal2, f.m_angularComponentB, warmImpulse);
  }
  btScalar denom0 = 0.f, denom1 = 0.f;
  if (body0) denom0 = body0->getInvMass() + axis.dot(f.m_angularComponentA.cross(relPos1));
  if (body1) denom1 = body1->getInvMass() + axis.dot((-f.m_angularComponentB).cross(relPos2));
  f.m_jacDiagABInv = info_.m_sor / (denom0 + denom1);

  const btVector3 zero(0, 0, 0);
  const btScalar vel1Dotn =
      f.m_contactNormal1.dot(body0 ? bodyA.m_linearVelocity + bodyA.m_externalForceImpulse : zero) +
      f.m_relpos1CrossNormal.dot(body0 ? bodyA.m_angularVelocity : zero);
  const btScalar vel2Dotn =
      f.m_contactNormal2.dot(body1 ? bodyB.m_linearVelocity + bodyB.m_externalForceImpulse : zero) +
      f.m_relpos2CrossNormal.dot(body1 ? bodyB.m_angularVelocity : zero);
  const btScalar velocityError = -(vel1Dotn + vel2Dotn);
  f.m_rhs = btScalar(0) + velocityError * f.m_jacDiagABInv;
  f.m_rhsPenetration = 0.f;
  f.m_cfm = 0;
  f.m_lowerLimit = -f.m_friction;
  f.m_upperLimit = f.m_friction;
}

void ContactSolver::SetUpTwist(btSolverConstraint& f, const btVector3& normal, const Sides& sides,
                               btScalar friction, btScalar warmImpulse) {
  // Turning about the normal only: no linear part, the normal as the angular axis.
  const btSolverBody& bodyA = *sides.bodyA;
  const btSolverBody& bodyB = *sides.bodyB;
  const btRigidBody* body0 = bodyA.m_originalBody;
  const btRigidBody* body1 = bodyB.m_originalBody;
  f.m_friction = friction;
  f.m_originalContactPoint = nullptr;
  f.m_appliedPushImpulse = 0.f;
  f.m_contactNormal1.setZero();
  f.m_contactNormal2.setZero();
  f.m_relpos1CrossNormal = body0 ? normal : btVector3(0, 0, 0);
  f.m_relpos2CrossNormal = body1 ? -normal : btVector3(0, 0, 0);
  f.m_angularComponentA =
      body0 ? body0->getInvInertiaTensorWorld() * normal * body0->getAngularFactor()
            : btVector3(0, 0, 0);
  f.m_angularComponentB =
      body1 ? body1->getInvInertiaTensorWorld() * -normal * body1->getAngularFactor()
            : btVector3(0, 0, 0);
  const btScalar denom = f.m_relpos1CrossNormal.dot(f.m_angularComponentA) +
                         f.m_relpos2CrossNormal.dot(f.m_angularComponentB);
  f.m_jacDiagABInv = denom > SIMD_EPSILON ? kTwistStep * info_.m_sor / denom : btScalar(0);
  f.m_appliedImpulse = f.m_jacDiagABInv > 0 ? warmImpulse : btScalar(0);
  if (f.m_appliedImpulse != btScalar(0)) {
    sides.motionA->Apply(f.m_contactNormal1, f.m_angularComponentA, f.m_appliedImpulse);
    sides.motionB->Apply(f.m_contactNormal2, f.m_angularComponentB, f.m_appliedImpulse);
  }
  const btScalar spin = f.m_relpos1CrossNormal.dot(bodyA.m_angularVelocity) +
                        f.m_relpos2CrossNormal.dot(bodyB.m_angularVelocity);
  f.m_rhs = -spin * f.m_jacDiagABInv;
  f.m_rhsPenetration = 0.f;
  f.m_cfm = 0;
  f.m_lowerLimit = -f.m_friction;
  f.m_upperLimit = f.m_friction;
}

}  // namespace physics_detail
