#pragma once
// Bullet's dynamic bounding-volume tree, with the search for new pairs shared out over the
// step's helper threads. Bullet looks for the pairs of a body the moment its bounds leave their
// margin, one body at a time on the step's thread; on a full machine that is most bodies every
// step. Here the bounds are only recorded then, and when the step asks for its pairs each moved
// body's search of the two trees runs on the helpers, reading trees that no longer change, and
// looks its pairs up in the pair cache, which nothing writes meanwhile; the new pairs are then
// added on the step's thread in the order of the bodies, so the pair list is the same with any
// number of threads.

#include <btBulletCollisionCommon.h>

#include <vector>

#include "platform/physics/StepWorkers_internal.h"

namespace physics_detail {

class Broadphase final : public btDbvtBroadphase {
 public:
  explicit Broadphase(StepWorkers& workers);

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                 void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                 btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;

 private:
  // New pairs one search may find before it is done again on the step's thread: a coin in a
  // pile touches about ten, and most of them were touching it a step before.
  static constexpr int kHitsPerSearch = 32;
  // One moved body's search: the leaves it met, and of those the ones to pair with it anew.
  struct Found {
    int all = 0;
    int fresh = 0;
  };

  static void SearchOne(void* self, int item);
  // Leaves of `root` whose volumes meet `leaf`'s, in the order Bullet's tree walk finds them.
  template <typename F>
  static void Search(const btDbvtNode* root, const btDbvtNode* leaf, F&& found);
  void AddPair(btDbvtProxy* a, btDbvtProxy* b);

  StepWorkers& workers_;
  // Reused every step.
  std::vector<btDbvtProxy*> moved_;
  std::vector<const btDbvtNode*> hits_;  // kHitsPerSearch new ones for each moved proxy
  std::vector<Found> found_;             // fresh above kHitsPerSearch: search again
};

}  // namespace physics_detail
