#include "platform/physics/Islands_internal.h"

#include <numeric>

namespace physics_detail {

namespace {

// How many entries ahead a walk asks for the memory it will read: the pair's or manifold's
// own line that far ahead, the bodies it names half as far.
constexpr int kReadAhead = 16;
// Room for a full pool of coins, so that play never grows the buffers.
constexpr size_t kIslandsReserved = 1024;
// Slow for the sleep time, or asleep: such a body joins no island through another like it.
bool Sleepy(const btCollisionObject& o) {
  const int state = o.getActivationState();
  return state == WANTS_DEACTIVATION || state == ISLAND_SLEEPING;
}

}  // namespace

Islands::Islands() {
  parent_.reserve(kIslandsReserved);
  awake_.reserve(kIslandsReserved);
}

// Halves the path as it climbs: each entry it visits is pointed at its grandparent, so later
// lookups are shorter. With parents 0, 0, 1, 2, Root(3) visits 3, then 1, then 0, and leaves 0, 0,
// 1, 1.
int Islands::Root(int island) {
  while (parent_[island] != island) {
    parent_[island] = parent_[parent_[island]];
    island = parent_[island];
  }
  return island;
}

// The smaller root becomes the parent, so an island's root is its lowest tag whatever order the
// pairs come in. Unite(5, 2) and then Unite(5, 1) leave 1 as the root of all three. Equal roots
// change nothing.
void Islands::Unite(int a, int b) {
  a = Root(a);
  b = Root(b);
  if (a < b)
    parent_[b] = a;
  else if (b < a)
    parent_[a] = b;
}

void Islands::Find(btCollisionWorld& world,
                   const btAlignedObjectArray<btPersistentManifold*>& predictive) {
  btCollisionObjectArray& objects = world.getCollisionObjectArray();
  int count = 0;
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject* o = objects[i];
    if (!o->isStaticOrKinematicObject()) o->setIslandTag(count++);
  }
  parent_.resize(static_cast<size_t>(count));
  std::iota(parent_.begin(), parent_.end(), 0);

  btOverlappingPairCache& cache = *world.getPairCache();
  const int pairs = cache.getNumOverlappingPairs();
  const btBroadphasePair* pair = cache.getOverlappingPairArrayPtr();
  for (int i = 0; i < pairs; ++i) {
    if (i + kReadAhead < pairs) {
      __builtin_prefetch(pair[i + kReadAhead].m_pProxy0);
      __builtin_prefetch(pair[i + kReadAhead].m_pProxy1);
    }
    if (i + kReadAhead / 2 < pairs) {
      __builtin_prefetch(pair[i + kReadAhead / 2].m_pProxy0->m_clientObject);
      __builtin_prefetch(pair[i + kReadAhead / 2].m_pProxy1->m_clientObject);
    }
    const auto* a = static_cast<const btCollisionObject*>(pair[i].m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair[i].m_pProxy1->m_clientObject);
    // Two bodies that are both settling or asleep stay apart, so that each sleeps on what it
    // and the bodies moving beside it do, not on the whole pile: a moving coin keeps awake
    // only what it reaches.
    if (a != nullptr && b != nullptr && a->mergesSimulationIslands() &&
        b->mergesSimulationIslands() && !(Sleepy(*a) && Sleepy(*b)))
      Unite(a->getIslandTag(), b->getIslandTag());
  }

  for (int i = 0; i < predictive.size(); ++i) {
    const btCollisionObject* a = predictive[i]->getBody0();
    const btCollisionObject* b = predictive[i]->getBody1();
    if (a != nullptr && b != nullptr && !a->isStaticOrKinematicObject() &&
        !b->isStaticOrKinematicObject())
      Unite(a->getIslandTag(), b->getIslandTag());
  }

  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject* o = objects[i];
    if (o->isStaticOrKinematicObject()) {
      o->setIslandTag(-1);
      o->setCompanionId(-2);
    } else {
      o->setIslandTag(Root(o->getIslandTag()));
      o->setCompanionId(-1);
    }
  }
}

void Islands::Settle(btCollisionWorld& world, btDispatcher& dispatcher,
                     std::vector<Touch>& touching) {
  btCollisionObjectArray& objects = world.getCollisionObjectArray();
  // One flag per tag, though only the entries of roots are ever set.
  awake_.assign(parent_.size(), 0);
  for (int i = 0; i < objects.size(); ++i) {
    const btCollisionObject* o = objects[i];
    const int state = o->getActivationState();
    // A body that merely wants to sleep does not count as awake, so an island sleeps once all its
    // bodies are that far, and one active body holds up the rest.
    if (o->getIslandTag() >= 0 && (state == ACTIVE_TAG || state == DISABLE_DEACTIVATION))
      awake_[static_cast<size_t>(o->getIslandTag())] = 1;
  }
  // Needs its own pass: the body that keeps an island awake may come later in the list than the
  // ones it keeps awake.
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject* o = objects[i];
    if (o->getIslandTag() < 0) continue;
    if (awake_[static_cast<size_t>(o->getIslandTag())] == 0) {
      o->setActivationState(ISLAND_SLEEPING);
    } else if (o->getActivationState() == ISLAND_SLEEPING) {
      // Not ACTIVE_TAG: a body woken by its neighbours must not count as a reason to keep the
      // island awake the next time.
      o->setActivationState(WANTS_DEACTIVATION);
      o->setDeactivationTime(0);
    }
  }

  // Kinematic bodies join no island but wake what they touch, in the manifolds' order.
  const bool withPointsOnly = world.getDispatchInfo().m_deterministicOverlappingPairs;
  const int count = dispatcher.getNumManifolds();
  btPersistentManifold* const* manifolds = dispatcher.getInternalManifoldPointer();
  for (int i = 0; i < count; ++i) {
    // The companion id shares its line with the bodies and is public.
    if (i + kReadAhead < count) __builtin_prefetch(&manifolds[i + kReadAhead]->m_companionIdA);
    if (i + kReadAhead / 2 < count) {
      __builtin_prefetch(manifolds[i + kReadAhead / 2]->getBody0());
      __builtin_prefetch(manifolds[i + kReadAhead / 2]->getBody1());
    }
    const btPersistentManifold& m = *manifolds[i];
    const int points = m.getNumContacts();
    const btCollisionObject* a = m.getBody0();
    const btCollisionObject* b = m.getBody1();
    // Listed before the skips below, so sleeping pairs with points are included. The list is
    // appended to, not cleared.
    if (points > 0) touching.push_back({&m, a, b, points});
    if (withPointsOnly && points == 0) continue;
    if (a->getActivationState() == ISLAND_SLEEPING && b->getActivationState() == ISLAND_SLEEPING)
      continue;
    // The response test keeps triggers, which follow their body as kinematic objects, from waking
    // what they overlap.
    if (a->isKinematicObject() && a->getActivationState() != ISLAND_SLEEPING &&
        a->hasContactResponse())
      b->activate();
    if (b->isKinematicObject() && b->getActivationState() != ISLAND_SLEEPING &&
        b->hasContactResponse())
      a->activate();
  }
}

}  // namespace physics_detail
