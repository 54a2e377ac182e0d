#pragma once
// The world's contact solver: Bullet's sequential impulses, with the set-up and the iterations
// shared out over the step's helper threads. With Bullet's one friction direction it makes
// Bullet's rows with Bullet's sums. With two (the world's mode) a manifold's friction acts at
// the centre of its points, in two directions and a twist about the normal, limited by the sum
// of the points' pushes: three friction rows a manifold instead of two a point. At rest its
// axes are set by the normal alone and it starts from the hold of the step before, so that
// static friction carries over instead of being found anew each step (resting coins crept).
//
// Bullet hands the islands over one by one, or all objects and contacts at once when it does not
// split islands (what the world asks of it): they are gathered, the resting bodies and the
// contacts of triggers left out as Bullet's islands leave them, and solved together once it says
// all are in. The bodies are cut into strips across x by their centres, and a contact belongs
// to the lower strip of its two bodies, so a body meets only its own strip and the one below.
// Each round solves the even strips at once, then the odd ones: no two threads ever write one
// body. A strip waits only for the two beside it, which share its bodies, to finish the round
// before; a contact between bodies further apart (a large prop on the coins) is solved after
// each round on the step's thread, and then all threads meet between rounds. The strips follow
// the bodies alone, so a step gives the same result with any number of threads.
//
// Joints (the engine makes none), split impulse and other solver modes go to Bullet's own solver.

#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <vector>

#include "platform/physics/SpinBarrier_internal.h"
#include "platform/physics/StepWorkers_internal.h"

namespace physics_detail {

class ContactSolver final : public btSequentialImpulseConstraintSolver {
 public:
  explicit ContactSolver(StepWorkers& workers);

  btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                      int numManifolds, btTypedConstraint** constraints, int numConstraints,
                      const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                      btDispatcher* dispatcher) override;
  void allSolved(const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;

  // The last solve: its moving bodies, its strips (1 when too small to share out), and the
  // contacts solved on the step's thread because their bodies were strips apart.
  int bodies() const { return static_cast<int>(dynamic_.size()); }
  int strips() const { return stripCount_; }
  int crossContacts() const { return static_cast<int>(cross().contacts.size()); }

  // What the iterations read and write of a body, in one cache line: the change of its
  // velocity so far, and how an impulse changes it (zero for a static or kinematic side).
  struct alignas(64) Motion {
    btVector3 linear{0, 0, 0}, angular{0, 0, 0};
    btVector3 invMass{0, 0, 0}, angularFactor{0, 0, 0};
    static Motion Of(const btSolverBody& body) {
      Motion m;
      m.invMass = body.internalGetInvMass() * body.m_linearFactor;
      m.angularFactor = body.m_angularFactor;
      return m;
    }
    void Apply(const btVector3& linearAxis, const btVector3& angularAxis, btScalar impulse) {
      linear += linearAxis * invMass * impulse;
      angular += angularAxis * (impulse * angularFactor);
    }
  };

 private:
  // The friction rows of a manifold's contact rows, which are [firstContact, +contacts): their
  // limit follows the sum of those rows' impulses. The axes they hold along (the third row, if
  // any, turns about the normal).
  struct Patch {
    btVector3 axis1, axis2, normal;
    int firstContact = 0, contacts = 0, firstFriction = 0, frictions = 0;
  };
  struct Strip {
    // Its bodies, [firstBody, lastBody) of dynamic_ and bodies_: the thread that solves the
    // strip sets them up and writes them back, so that they stay in its core's cache.
    int firstBody = 0, lastBody = 0;
    std::vector<btPersistentManifold*> manifolds;
    std::vector<btSolverConstraint> contacts, frictions;
    std::vector<Patch> patches;
    // Stands in for every static or kinematic side: rows leave it at rest, and each strip has
    // its own so that threads never share one.
    btSolverBody fixed;
    Motion fixedMotion;
  };

  static void RunThread(void* self, int thread);
  void Solve();
  // Cuts the bodies into strips: stripCount_ and stripOf_.
  // Adds the sleeping bodies that awake ones touch.
  void AddGuests();
  void PlaceStrips();
  // Puts the bodies in the order of their strips, their companion ids with them.
  void OrderByStrips();
  void Run(int thread);
  // The set-up and the iterations: strip by strip, or in rounds that all threads finish
  // before the contacts across strips.
  void SolveAlongStrips(int thread);
  void SolveInRounds(int thread);
  // Until the strips beside `strip` are past the phase before `phase`.
  void AwaitNeighbours(int strip, int phase) const;
  static void SortContacts(Strip& strip);
  void InitBodies(const Strip& strip);
  void Convert(Strip& strip, btPersistentManifold& manifold);
  void SetUpContact(btSolverConstraint& c, const btSolverBody& bodyA, const btSolverBody& bodyB,
                    Motion& motionA, Motion& motionB, const btManifoldPoint& cp,
                    const btVector3& relPos1, const btVector3& relPos2);
  // The two sides of a manifold: solver bodies (a kinematic one's own) and their motions.
  struct Sides {
    btSolverBody *bodyA, *bodyB;
    Motion *motionA, *motionB;
    int a, b;
  };
  // Friction of one point along Bullet's one direction, or of all of a manifold's points at
  // their centre (two directions and a twist).
  void PointFriction(Strip& strip, const Sides& sides, btManifoldPoint& cp, int contactIndex,
                     const btVector3& relPos1, const btVector3& relPos2);
  void PatchFriction(Strip& strip, const Sides& sides, const btVector3& originA,
                     const btVector3& originB, int firstContact, int contacts);
  void SetUpFriction(btSolverConstraint& f, const btVector3& axis, const Sides& sides,
                     btScalar friction, const btVector3& relPos1, const btVector3& relPos2,
                     btScalar warmImpulse);
  void SetUpTwist(btSolverConstraint& f, const btVector3& normal, const Sides& sides,
                  btScalar friction, btScalar warmImpulse);
  void SolveStrip(Strip& strip);
  void WriteBack(Strip& strip);
  void WriteBackBodies(const Strip& strip);
  // Strips of one parity this thread takes, in turn.
  template <typename F>
  void ForEachOwnStrip(int thread, int parity, F&& f);
  Motion& MotionOf(Strip& strip, int id) { return id >= 0 ? motions_[id] : strip.fixedMotion; }
  Strip& cross() { return strips_.back(); }
  const Strip& cross() const { return strips_.back(); }

  StepWorkers& workers_;
  SpinBarrier barrier_;
  btContactSolverInfo info_;
  btDispatcher* dispatcher_ = nullptr;
  bool twoFrictionDirections_ = false;
  int threads_ = 1;
  int stripCount_ = 1;

  // Reused every step.
  std::vector<btCollisionObject*> gathered_;
  std::vector<btPersistentManifold*> manifolds_;
  std::vector<btRigidBody*> dynamic_, byStrip_;
  std::vector<btSolverBody> bodies_;
  std::vector<Motion> motions_;  // by body, beside bodies_
  std::vector<int> stripOf_;     // by body
  std::vector<float> centres_, sorted_;
  std::vector<Strip> strips_;  // the strips, then the contacts across strips
  // Phases (the set-up, then each iteration, of its parity's round) each strip has finished,
  // a line each since the threads beside it watch it. Apart from the solver, whose allocation
  // (Bullet's) keeps to 16 bytes.
  struct alignas(64) Progress {
    std::atomic<int> phases{0};
  };
  std::vector<Progress> progress_;
};

}  // namespace physics_detail
