#include "platform/physics/Broadphase_internal.h"

#include <algorithm>

namespace physics_detail {

namespace {

// Room for a full pool of coins moving at once, so that play never grows the buffers.
constexpr size_t kMovedReserved = 1024;

// A walk through a tree keeps this many nodes to visit on the thread's stack (8 KB). The trees
// are not balanced: a pile's walks went past 128. A deeper walk goes on in a list of the
// thread's own; helpers join steps as the work grows, so a list made on a helper's first deep
// walk would be made in play.
constexpr int kWalkDepth = 1024;

std::vector<const btDbvtNode*>& DeeperWalk() {
  thread_local std::vector<const btDbvtNode*> nodes;
  return nodes;
}

}  // namespace

Broadphase::Broadphase(StepWorkers& workers) : workers_(workers) {
  // Bullet's own switch for searching later; `calculateOverlappingPairs` turns it off around
  // Bullet's own pass so that it does not search tree against tree instead.
  m_deferedcollide = true;
  moved_.reserve(kMovedReserved);
  hits_.reserve(kMovedReserved * kHitsPerSearch);
  found_.reserve(kMovedReserved);
}

btBroadphaseProxy* Broadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                           int shapeType, void* userPtr, int collisionFilterGroup,
                                           int collisionFilterMask, btDispatcher* dispatcher) {
  btBroadphaseProxy* proxy = btDbvtBroadphase::createProxy(
      aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup, collisionFilterMask, dispatcher);
  moved_.push_back(static_cast<btDbvtProxy*>(proxy));
  return proxy;
}

void Broadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  moved_.erase(std::remove(moved_.begin(), moved_.end(), proxy), moved_.end());
  btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void Broadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin,
                         const btVector3& aabbMax, btDispatcher* dispatcher) {
  auto* proxy = static_cast<btDbvtProxy*>(absproxy);
  // Bullet re-files the leaf when the bounds left its margin (counted as an update done) or
  // when it wakes from the fixed set; either way its pairs must be looked for.
  const unsigned done = m_updates_done;
  const bool fixed = proxy->stage == STAGECOUNT;
  btDbvtBroadphase::setAabb(absproxy, aabbMin, aabbMax, dispatcher);
  if (fixed || m_updates_done != done) moved_.push_back(proxy);
}

template <typename F>
void Broadphase::Search(const btDbvtNode* root, const btDbvtNode* leaf, F&& found) {
  if (root == nullptr) return;
  // One stack: the array at its bottom, the list (while it holds any) on top.
  const btDbvtNode* stack[kWalkDepth];
  int size = 0;
  std::vector<const btDbvtNode*>* deeper = nullptr;
  auto push = [&](const btDbvtNode* n) {
    if (size < kWalkDepth) {
      stack[size++] = n;
      return;
    }
    if (deeper == nullptr) {
      deeper = &DeeperWalk();
      deeper->clear();
    }
    deeper->push_back(n);
  };
  push(root);
  while (size > 0) {
    const btDbvtNode* n = nullptr;
    if (deeper != nullptr && !deeper->empty()) {
      n = deeper->back();
      deeper->pop_back();
    } else {
      n = stack[--size];
    }
    if (n == leaf || !Intersect(n->volume, leaf->volume)) continue;
    if (n->isinternal()) {
      push(n->childs[0]);
      push(n->childs[1]);
    } else {
      found(n);
    }
  }
}

void Broadphase::SearchOne(void* self, int item) {
  auto& bp = *static_cast<Broadphase*>(self);
  btDbvtProxy* proxy = bp.moved_[static_cast<size_t>(item)];
  const btDbvtNode** hits = &bp.hits_[static_cast<size_t>(item) * kHitsPerSearch];
  Found& found = bp.found_[static_cast<size_t>(item)];
  found = {};
  // Most pairs a moved body meets are known from earlier steps or refused by their groups (the
  // kinematic plate against the floor it slides on); telling them here, while nothing writes
  // the cache, leaves the step's thread only the new ones to add.
  auto hit = [&](const btDbvtNode* n) {
    ++found.all;
    auto* other = static_cast<btDbvtProxy*>(n->data);
    if (!bp.m_paircache->needsBroadphaseCollision(proxy, other) ||
        bp.m_paircache->findPair(proxy, other) != nullptr)
      return;
    if (found.fresh < kHitsPerSearch) hits[found.fresh] = n;
    ++found.fresh;
  };
  Search(bp.m_sets[1].m_root, proxy->leaf, hit);
  Search(bp.m_sets[0].m_root, proxy->leaf, hit);
}

void Broadphase::AddPair(btDbvtProxy* a, btDbvtProxy* b) {
  if (a->m_uniqueId > b->m_uniqueId) std::swap(a, b);
  m_paircache->addOverlappingPair(a, b);
}

void Broadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  // A body may have moved twice since the last pass (teleported, then stepped).
  std::sort(moved_.begin(), moved_.end(), [](const btDbvtProxy* a, const btDbvtProxy* b) {
    return a->m_uniqueId < b->m_uniqueId;
  });
  moved_.erase(std::unique(moved_.begin(), moved_.end()), moved_.end());
  const size_t count = moved_.size();
  hits_.resize(count * kHitsPerSearch);
  found_.resize(count);
  workers_.Run(static_cast<int>(count), &SearchOne, this);
  for (size_t i = 0; i < count; ++i) {
    btDbvtProxy* proxy = moved_[i];
    const Found& found = found_[i];
    // Bullet counts every overlap found, known or not: it sets how many pairs the next pass
    // checks for bounds that came apart.
    m_newpairs += static_cast<unsigned>(found.all);
    if (found.fresh <= kHitsPerSearch) {
      for (int h = 0; h < found.fresh; ++h)
        AddPair(proxy, static_cast<btDbvtProxy*>(hits_[i * kHitsPerSearch + h]->data));
      continue;
    }
    auto add = [&](const btDbvtNode* n) { AddPair(proxy, static_cast<btDbvtProxy*>(n->data)); };
    Search(m_sets[1].m_root, proxy->leaf, add);
    Search(m_sets[0].m_root, proxy->leaf, add);
  }
  moved_.clear();
  m_deferedcollide = false;
  btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
  m_deferedcollide = true;
}

}  // namespace physics_detail
