#pragma once
// The world's islands, kept for sleep alone: the contact solver takes every awake body at once,
// so all Bullet's island manager still decides is which islands fall asleep and what a moving
// kinematic body wakes. It sorts its islands to find them and walks every manifold on the
// step's thread; the manifolds were just written by the helpers, and each first read waited for
// memory. The same decisions are made here without the sort, reading ahead in both walks.
//
// Islands are Bullet's (bodies whose bounds overlap, or that a sweep's contact joins, are one),
// but two bodies that have both been slow for the sleep time, or sleep, are not joined by their
// overlap: in Bullet's islands a pile is one island, awake while any coin of it moves, so coins
// far from the plate crept on for ever. A sleeping body that an awake one touches is solved
// with it (ContactSolver) and wakes if that moves it.

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace physics_detail {

// A manifold with points after the step's contact tests, and what the contact events read of
// it. They read it after the solve, by when the manifold's memory has gone to other threads;
// the walk below reads it anyway.
struct Touch {
  const btPersistentManifold* manifold = nullptr;
  const btCollisionObject* a = nullptr;
  const btCollisionObject* b = nullptr;
  int points = 0;
};

class Islands {
 public:
  Islands();

  // Unites the bodies and tags each with its island; static and kinematic ones get -1.
  void Find(btCollisionWorld& world, const btAlignedObjectArray<btPersistentManifold*>& predictive);
  // An island where no body is awake falls asleep, the others wake whole; then whatever a
  // moving kinematic body's manifold names wakes too. Lists the manifolds with points.
  void Settle(btCollisionWorld& world, btDispatcher& dispatcher, std::vector<Touch>& touching);

 private:
  int Root(int island);
  void Unite(int a, int b);

  std::vector<int> parent_;           // by island tag
  std::vector<unsigned char> awake_;  // by root
};

}  // namespace physics_detail
