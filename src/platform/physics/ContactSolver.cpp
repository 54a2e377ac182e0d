#include "platform/physics/ContactSolver_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace physics_detail {

namespace {

constexpr int kMaxStrips = 8;
// Fewer bodies are solved by the step's thread alone: their rounds are shorter than the
// threads' meeting in between.
constexpr int kMinBodiesToShare = 48;
// How fast the solve must move a sleeping body that an awake one touches to wake it (units/s,
// rad/s): under the sleep thresholds, over what a resting pile's solve leaves over.
constexpr btScalar kGuestWakeSpeed = 0.3f;
constexpr btScalar kGuestWakeSpin = 0.5f;
// The modes this solver follows Bullet in; any other goes to Bullet's solver.
constexpr int kOwnModes = SOLVER_USE_WARMSTARTING | SOLVER_SIMD | SOLVER_USE_2_FRICTION_DIRECTIONS;
// Room for a full pool of 512 coins on the machine, so that play never grows the buffers.
constexpr size_t kBodiesReserved = 1024;
constexpr size_t kManifoldsReserved = 4096;
// The densest of eight strips across 600 coins held over 512 rows.
constexpr size_t kStripRowsReserved = 1024;

// One row: the impulse that cancels the row's relative velocity, clamped to its limits, applied
// to both sides. Bullet's arithmetic in Bullet's order, so results match its solver's; inline,
// and without the residual Bullet works out for an early stop this solver never makes.
template <bool kUpperLimit>
inline void SolveRow(ContactSolver::Motion& a, ContactSolver::Motion& b, btSolverConstraint& c) {
  btScalar delta = c.m_rhs - c.m_appliedImpulse * c.m_cfm;
  const btScalar alongA = c.m_contactNormal1.dot(a.linear) + c.m_relpos1CrossNormal.dot(a.angular);
  const btScalar alongB = c.m_contactNormal2.dot(b.linear) + c.m_relpos2CrossNormal.dot(b.angular);
  delta -= alongA * c.m_jacDiagABInv;
  delta -= alongB * c.m_jacDiagABInv;
  const btScalar sum = c.m_appliedImpulse + delta;
  if (sum < c.m_lowerLimit) {
    delta = c.m_lowerLimit - c.m_appliedImpulse;
    c.m_appliedImpulse = c.m_lowerLimit;
  } else if (kUpperLimit && sum > c.m_upperLimit) {
    delta = c.m_upperLimit - c.m_appliedImpulse;
    c.m_appliedImpulse = c.m_upperLimit;
  } else {
    c.m_appliedImpulse = sum;
  }
  a.Apply(c.m_contactNormal1, c.m_angularComponentA, delta);
  b.Apply(c.m_contactNormal2, c.m_angularComponentB, delta);
}

}  // namespace

// Plain function that RunTogether can call; `self` must be the solver that Solve passes along with
// it.
void ContactSolver::RunThread(void* self, int thread) {
  static_cast<ContactSolver*>(self)->Run(thread);
}

ContactSolver::ContactSolver(StepWorkers& workers) : workers_(workers), progress_(kMaxStrips) {
  strips_.resize(kMaxStrips + 1);
  for (Strip& s : strips_) {
    s.manifolds.reserve(kManifoldsReserved / kMaxStrips);
    s.contacts.reserve(kStripRowsReserved);
    s.frictions.reserve(kStripRowsReserved);
    s.patches.reserve(kStripRowsReserved);
  }
  gathered_.reserve(kBodiesReserved);
  dynamic_.reserve(kBodiesReserved);
  byStrip_.reserve(kBodiesReserved);
  bodies_.reserve(kBodiesReserved);
  motions_.reserve(kBodiesReserved);
  stripOf_.reserve(kBodiesReserved);
  centres_.reserve(kBodiesReserved);
  sorted_.reserve(kBodiesReserved);
  manifolds_.reserve(kManifoldsReserved);
}

btScalar ContactSolver::solveGroup(btCollisionObject** bodies, int numBodies,
                                   btPersistentManifold** manifolds, int numManifolds,
                                   btTypedConstraint** constraints, int numConstraints,
                                   const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                                   btDispatcher* dispatcher) {
  if (numConstraints > 0 || info.m_splitImpulse || (info.m_solverMode & ~kOwnModes) != 0)
    return btSequentialImpulseConstraintSolver::solveGroup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer,
        dispatcher);
  gathered_.insert(gathered_.end(), bodies, bodies + numBodies);
  manifolds_.insert(manifolds_.end(), manifolds, manifolds + numManifolds);
  info_ = info;
  twoFrictionDirections_ = (info.m_solverMode & SOLVER_USE_2_FRICTION_DIRECTIONS) != 0;
  dispatcher_ = dispatcher;
  return 0;
}

// Emptying both lists keeps their capacity and stops the next step from solving these contacts
// again. With nothing gathered, the counts of the previous solve stay readable.
void ContactSolver::allSolved(const btContactSolverInfo&, btIDebugDraw*) {
  if (!gathered_.empty()) Solve();
  gathered_.clear();
  manifolds_.clear();
}

void ContactSolver::Solve() {
  // Each body that moves gets a solver body, found again through its companion id (Bullet's
  // own use of it; its solver leaves every id at -1).
  dynamic_.clear();
  for (btCollisionObject* o : gathered_) {
    btRigidBody* rb = btRigidBody::upcast(o);
    if (rb == nullptr || rb->getInvMass() == 0 || !rb->isActive()) continue;
    rb->setCompanionId(static_cast<int>(dynamic_.size()));
    dynamic_.push_back(rb);
  }
  AddGuests();
  bodies_.resize(dynamic_.size());
  motions_.resize(dynamic_.size());
  for (Strip& s : strips_) {
    s.manifolds.clear();
    s.contacts.clear();
    s.frictions.clear();
    s.patches.clear();
    initSolverBody(&s.fixed, nullptr, info_.m_timeStep);
  }
  PlaceStrips();
  OrderByStrips();
  for (btPersistentManifold* m : manifolds_) {
    const int a = m->getBody0()->getCompanionId();
    const int b = m->getBody1()->getCompanionId();
    if ((a < 0 && b < 0) || m->getNumContacts() == 0) continue;
    if (!dispatcher_->needsResponse(m->getBody0(), m->getBody1())) continue;
    int strip = 0;
    if (b < 0) {
      strip = stripOf_[a];
    } else if (a < 0) {
      strip = stripOf_[b];
    } else if (std::abs(stripOf_[a] - stripOf_[b]) <= 1) {
      strip = std::min(stripOf_[a], stripOf_[b]);
    } else {
      strip = kMaxStrips;
    }
    strips_[strip].manifolds.push_back(m);
  }
  threads_ = stripCount_ > 1 ? workers_.threads() : 1;
  barrier_.Reset(threads_);
  for (Progress& p : progress_)
    p.phases.store(0, std::memory_order_relaxed);
  if (threads_ > 1)
    workers_.RunTogether(&RunThread, this);
  else
    Run(0);
}

void ContactSolver::AddGuests() {
  // A sleeping body that an awake one touches is solved with it, as if awake: a body asleep is
  // a wall to the others, and a slow push pressed into it instead of moving it on.
  const size_t awake = dynamic_.size();
  for (btPersistentManifold* m : manifolds_) {
    if (m->getNumContacts() == 0) continue;
    btRigidBody* a = btRigidBody::upcast(const_cast<btCollisionObject*>(m->getBody0()));
    btRigidBody* b = btRigidBody::upcast(const_cast<btCollisionObject*>(m->getBody1()));
    if (a == nullptr || b == nullptr) continue;
    for (btRigidBody* sleeper : {a, b}) {
      btRigidBody* other = sleeper == a ? b : a;
      if (sleeper->getActivationState() != ISLAND_SLEEPING || sleeper->getCompanionId() >= 0 ||
          sleeper->getInvMass() == 0 || other->getCompanionId() < 0 ||
          static_cast<size_t>(other->getCompanionId()) >= awake)
        continue;
      if (!dispatcher_->needsResponse(a, b)) continue;
      sleeper->setCompanionId(static_cast<int>(dynamic_.size()));
      dynamic_.push_back(sleeper);
    }
  }
}

// With a mean touching distance of 2 the reach is 4, so an extent of 20 gives 5 strips and one of
// 40 is capped at 8. The early returns rely on the values set first: one strip, holding every
// body.
void ContactSolver::PlaceStrips() {
  const int n = static_cast<int>(dynamic_.size());
  stripOf_.assign(dynamic_.size(), 0);
  stripCount_ = 1;
  if (n < kMinBodiesToShare) return;
  centres_.resize(dynamic_.size());
  for (int i = 0; i < n; ++i)
    centres_[i] = dynamic_[i]->getWorldTransform().getOrigin().x();
  // A strip should be wider than the reach of a contact, so that few contacts cross one:
  // twice the mean distance across x of two touching bodies.
  double reach = 0;
  int pairs = 0;
  for (const btPersistentManifold* m : manifolds_) {
    const int a = m->getBody0()->getCompanionId();
    const int b = m->getBody1()->getCompanionId();
    if (a < 0 || b < 0 || m->getNumContacts() == 0) continue;
    reach += std::fabs(centres_[a] - centres_[b]);
    ++pairs;
  }
  sorted_ = centres_;
  std::sort(sorted_.begin(), sorted_.end());
  const float extent = sorted_.back() - sorted_.front();
  int count = kMaxStrips;
  // Without touching pairs, or with all of them level in x, there is no width to divide by and the
  // count stays at the maximum.
  if (pairs > 0 && reach > 0) {
    reach = 2.0 * reach / pairs;
    count = std::min(kMaxStrips, static_cast<int>(extent / reach));
  }
  // Two strips or three hardly share out; one keeps every contact on the step's thread.
  if (count < 4) return;
  stripCount_ = count;
  // As many bodies in each strip, so that the threads finish together.
  float bounds[kMaxStrips];
  // The bounds are centres taken from the sorted list: 100 bodies in 5 strips give those at
  // positions 20, 40, 60 and 80.
  for (int k = 1; k < count; ++k)
    bounds[k - 1] = sorted_[static_cast<size_t>(k * n / count)];
  // A centre equal to a bound falls in the strip above it: with bounds 1, 3, 5, a centre of 3
  // lands in strip 2. Bodies with equal centres therefore share a strip, which can leave strips
  // uneven or empty.
  for (int i = 0; i < n; ++i)
    stripOf_[i] =
        static_cast<int>(std::upper_bound(bounds, bounds + count - 1, centres_[i]) - bounds);
}

// A counting sort that keeps the bodies' order within a strip. Strips of 3, 2 and 4 bodies turn
// `first` into 0, 3, 5, 9, and the unused strips get the empty range from 9 to 9.
void ContactSolver::OrderByStrips() {
  // Solver bodies of different strips side by side would share cache lines, which the threads'
  // rows then take from each other on every write; in strip order only the lines where two
  // strips meet are shared.
  int first[kMaxStrips + 1] = {};
  for (const int s : stripOf_)
    ++first[s + 1];
  for (int s = 0; s < kMaxStrips; ++s)
    first[s + 1] += first[s];
  // The ranges are saved now because the placing loop below advances `first` as it fills the
  // slots.
  for (int s = 0; s < kMaxStrips; ++s) {
    strips_[s].firstBody = first[s];
    strips_[s].lastBody = first[s + 1];
  }
  byStrip_.resize(dynamic_.size());
  for (size_t i = 0; i < dynamic_.size(); ++i)
    byStrip_[static_cast<size_t>(first[stripOf_[i]]++)] = dynamic_[i];
  dynamic_.swap(byStrip_);
  // stripOf_ is still in the old order here, so it is rewritten from the ranges together with the
  // ids. Solve looks up a contact's strips by these new ids.
  for (int s = 0; s < kMaxStrips; ++s) {
    for (int i = strips_[s].firstBody; i < strips_[s].lastBody; ++i) {
      dynamic_[i]->setCompanionId(i);
      stripOf_[i] = s;
    }
  }
}

// With 8 strips and 3 threads, the odd strips 1, 3, 5, 7 go to threads 0, 1, 2, 0. The choice
// depends on nothing that changes during a run, so a strip stays with one thread from set-up to
// write-back. A thread may get no strip and must still come to the barriers.
template <typename F>
void ContactSolver::ForEachOwnStrip(int thread, int parity, F&& f) {
  for (int s = parity, k = 0; s < stripCount_; s += 2, ++k) {
    if (k % threads_ == thread) f(strips_[s]);
  }
}

void ContactSolver::Run(int thread) {
  // The list keeps its length during the run, so all threads choose the same path. Different paths
  // would make their barrier waits disagree.
  const bool crossing = !cross().manifolds.empty();
  for (int parity = 0; parity < 2; ++parity) {
    ForEachOwnStrip(thread, parity, [this](Strip& s) {
      InitBodies(s);
      SortContacts(s);
    });
  }
  if (thread == 0) SortContacts(cross());
  // A strip's contacts can reach bodies of the strip above, which another thread may be setting
  // up. No row is built until those bodies are ready.
  barrier_.Wait();
  if (crossing)
    SolveInRounds(thread);
  else
    SolveAlongStrips(thread);
  // No waiting is needed from here on: a manifold sits in one strip and a body in one range, so
  // the threads write separate data. The companion ids cleared at the end were last read in
  // Convert.
  for (int parity = 0; parity < 2; ++parity)
    ForEachOwnStrip(thread, parity, [this](Strip& s) { WriteBack(s); });
  if (thread == 0) WriteBack(cross());
  for (int parity = 0; parity < 2; ++parity)
    ForEachOwnStrip(thread, parity, [this](Strip& s) { WriteBackBodies(s); });
}

// Even strips, odd strips and crossing contacts take turns in the set-up as well, because
// Convert's warm start already writes to the bodies.
void ContactSolver::SolveInRounds(int thread) {
  for (int parity = 0; parity < 2; ++parity) {
    ForEachOwnStrip(thread, parity, [this](Strip& s) {
      for (btPersistentManifold* m : s.manifolds)
        Convert(s, *m);
    });
    barrier_.Wait();
  }
  if (thread == 0) {
    for (btPersistentManifold* m : cross().manifolds)
      Convert(cross(), *m);
  }
  barrier_.Wait();
  for (int iteration = 0; iteration < info_.m_numIterations; ++iteration) {
    for (int parity = 0; parity < 2; ++parity) {
      ForEachOwnStrip(thread, parity, [this](Strip& s) { SolveStrip(s); });
      barrier_.Wait();
    }
    // A crossing contact may touch bodies of any strip, so the other threads stand at the barrier
    // while thread 0 solves these.
    if (thread == 0) SolveStrip(cross());
    barrier_.Wait();
  }
}

void ContactSolver::SolveAlongStrips(int thread) {
  // Phases 0 and 1 are the set-up of the even and the odd strips, and each iteration adds two
  // more: 10 iterations make 22 phases. A strip acts in the phases of its own parity.
  const int phases = 2 * (info_.m_numIterations + 1);
  for (int phase = 0; phase < phases; ++phase) {
    ForEachOwnStrip(thread, phase % 2, [&](Strip& s) {
      const int strip = static_cast<int>(&s - strips_.data());
      AwaitNeighbours(strip, phase);
      if (phase < 2) {
        for (btPersistentManifold* m : s.manifolds)
          Convert(s, *m);
      } else {
        SolveStrip(s);
      }
      // The release store pairs with the acquire load in AwaitNeighbours, so a neighbour that sees
      // the count also sees the velocities written before it.
      progress_[strip].phases.store(phase + 1, std::memory_order_release);
    });
  }
  // Every strip's bodies are final only once all strips are done.
  barrier_.Wait();
}

// Strip 2 in phase 4 waits until strips 1 and 3 have stored at least 4, which means phase 3 is
// done. Strip 3 cannot start phase 5 before strip 2 stores 5, so neighbours do not overlap. Phase
// 0 passes on the initial zeros, and a strip past either end counts as done. Waits look only to
// earlier phases, so they cannot form a circle.
void ContactSolver::AwaitNeighbours(int strip, int phase) const {
  auto past = [&](int s) {
    return s < 0 || s >= stripCount_ ||
           progress_[s].phases.load(std::memory_order_acquire) >= phase;
  };
  SpinUntil([&] { return past(strip - 1) && past(strip + 1); });
}

void ContactSolver::SortContacts(Strip& strip) {
  // Bullet's order within an island: by the bodies' creation, so that a stack built from the
  // bottom is solved from the bottom, and it settles without creeping.
  auto id = [](const btCollisionObject* o) { return o->getBroadphaseHandle()->m_uniqueId; };
  // Compares the first body's id, then the second's: (3,9), (2,7), (3,4) becomes (2,7), (3,4),
  // (3,9). Rows are later built in this order. Both bodies need a broadphase handle, as it is read
  // unchecked.
  std::sort(strip.manifolds.begin(), strip.manifolds.end(),
            [&](const btPersistentManifold* x, const btPersistentManifold* y) {
              const int x0 = id(x->getBody0()), y0 = id(y->getBody0());
              return x0 != y0 ? x0 < y0 : id(x->getBody1()) < id(y->getBody1());
            });
}

void ContactSolver::InitBodies(const Strip& strip) {
  const btScalar dt = info_.m_timeStep;
  for (int i = strip.firstBody; i < strip.lastBody; ++i) {
    btRigidBody& rb = *dynamic_[i];
    btSolverBody& body = bodies_[i];
    initSolverBody(&body, &rb, dt);
    motions_[i] = Motion::Of(body);
    // The world gives only awake bodies their weight.
    if (rb.getActivationState() == ISLAND_SLEEPING)
      body.m_externalForceImpulse += rb.getGravity() * dt;
    const int flags = rb.getFlags();
    if (flags & BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT) {
      const btVector3 gyro = rb.computeGyroscopicForceExplicit(info_.m_maxGyroscopicForce);
      body.m_externalTorqueImpulse -= gyro * rb.getInvInertiaTensorWorld() * dt;
    }
    if (flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD)
      body.m_externalTorqueImpulse += rb.computeGyroscopicImpulseImplicit_World(dt);
    if (flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY)
      body.m_externalTorqueImpulse += rb.computeGyroscopicImpulseImplicit_Body(dt);
  }
}

void ContactSolver::SolveStrip(Strip& strip) {
  for (btSolverConstraint& c : strip.contacts)
    SolveRow<false>(MotionOf(strip, c.m_solverBodyIdA), MotionOf(strip, c.m_solverBodyIdB), c);
  for (const Patch& p : strip.patches) {
    btScalar total = 0;
    for (int k = 0; k < p.contacts; ++k)
      total += strip.contacts[static_cast<size_t>(p.firstContact + k)].m_appliedImpulse;
    if (total <= btScalar(0)) continue;
    for (int k = 0; k < p.frictions; ++k) {
      btSolverConstraint& f = strip.frictions[static_cast<size_t>(p.firstFriction + k)];
      f.m_lowerLimit = -(f.m_friction * total);
      f.m_upperLimit = f.m_friction * total;
      SolveRow<true>(MotionOf(strip, f.m_solverBodyIdA), MotionOf(strip, f.m_solverBodyIdB), f);
    }
  }
}

void ContactSolver::WriteBack(Strip& strip) {
  for (const btSolverConstraint& c : strip.contacts)
    static_cast<btManifoldPoint*>(c.m_originalContactPoint)->m_appliedImpulse = c.m_appliedImpulse;
  for (const Patch& p : strip.patches) {
    auto point = [&](int k) -> btManifoldPoint& {
      return *static_cast<btManifoldPoint*>(
          strip.contacts[static_cast<size_t>(p.firstContact + k)].m_originalContactPoint);
    };
    const btSolverConstraint* f = &strip.frictions[static_cast<size_t>(p.firstFriction)];
    if (!twoFrictionDirections_) {
      point(0).m_appliedImpulseLateral1 = f[0].m_appliedImpulse;
      continue;
    }
    // The hold shared out over the points, along the axes its normal sets, for the next step;
    // the twist's share in the one field the manifold keeps with a point that nothing else here
    // uses.
    const btScalar share = btScalar(1) / static_cast<btScalar>(p.contacts);
    const btVector3 hold =
        (p.axis1 * f[0].m_appliedImpulse + p.axis2 * f[1].m_appliedImpulse) * share;
    btVector3 rest1, rest2;
    btPlaneSpace1(p.normal, rest1, rest2);
    const btScalar lateral1 = hold.dot(rest1), lateral2 = hold.dot(rest2);
    const btScalar twist = p.frictions == 3 ? f[2].m_appliedImpulse * share : btScalar(0);
    for (int k = 0; k < p.contacts; ++k) {
      btManifoldPoint& cp = point(k);
      cp.m_appliedImpulseLateral1 = lateral1;
      cp.m_appliedImpulseLateral2 = lateral2;
      cp.m_prevRHS = twist;
    }
  }
}

void ContactSolver::WriteBackBodies(const Strip& strip) {
  for (int i = strip.firstBody; i < strip.lastBody; ++i) {
    btSolverBody& body = bodies_[i];
    btRigidBody& rb = *dynamic_[i];
    body.m_deltaLinearVelocity = motions_[i].linear;
    body.m_deltaAngularVelocity = motions_[i].angular;
    body.writebackVelocity();
    const btVector3 linear = body.m_linearVelocity + body.m_externalForceImpulse;
    const btVector3 angular = body.m_angularVelocity + body.m_externalTorqueImpulse;
    rb.setCompanionId(-1);
    if (rb.getActivationState() == ISLAND_SLEEPING) {
      // A sleeping body wakes if the push moved it, and otherwise sleeps on where it was.
      if (linear.length2() < kGuestWakeSpeed * kGuestWakeSpeed &&
          angular.length2() < kGuestWakeSpin * kGuestWakeSpin)
        continue;
      rb.activate();
    }
    rb.setLinearVelocity(linear);
    rb.setAngularVelocity(angular);
  }
}

}  // namespace physics_detail
