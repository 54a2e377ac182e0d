// The broadphase whose pair search runs on the helpers finds every pair whose bounds overlap,
// as Bullet's own does: for a grid of balls under a board that overlaps all of them (more than
// one search keeps), after the balls move, and after some leave; and with every other ball in a
// group the others of its group refuse, so that the pairs refused are never added. Both may
// also keep pairs that came apart a moment ago; only overlapping ones are compared.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/physics/Broadphase_internal.h"
#include "platform/physics/StepWorkers_internal.h"

using physics_detail::Broadphase;
using physics_detail::StepWorkers;

namespace {

class Scene {
 public:
  Scene(std::unique_ptr<btBroadphaseInterface> broadphase, bool grouped)
      : broadphase_(std::move(broadphase)), world_(&dispatcher_, broadphase_.get(), &config_) {
    for (int i = 0; i < 100; ++i) {
      const bool aloof = grouped && i % 2 == 1;  // meets only the group of the others
      Add(ball_, btVector3(static_cast<float>(i % 10) * 1.5f, 0, static_cast<float>(i / 10) * 1.5f),
          aloof ? kAloof : kAll, aloof ? kAll : kAll | kAloof);
    }
    Add(board_, btVector3(7, 0.9f, 7), kAll, kAll | kAloof);
  }

  ~Scene() {
    for (auto& o : objects_)
      if (o->getBroadphaseHandle() != nullptr) world_.removeCollisionObject(o.get());
  }

  // Every ball moves by its own small step, some far enough to leave their neighbours.
  void Shake(int round) {
    for (size_t i = 0; i + 1 < objects_.size(); ++i) {
      btTransform& pose = objects_[i]->getWorldTransform();
      const float d = 0.37f * static_cast<float>((i * 7 + static_cast<size_t>(round)) % 5) - 0.7f;
      pose.setOrigin(pose.getOrigin() + btVector3(d, 0, -d * 0.5f));
      world_.updateSingleAabb(objects_[i].get());
    }
  }

  void RemoveEvery(int nth) {
    for (size_t i = 0; i < objects_.size(); i += static_cast<size_t>(nth))
      world_.removeCollisionObject(objects_[i].get());
  }

  using PairSet = std::set<std::pair<int, int>>;

  PairSet Pairs() {
    world_.performDiscreteCollisionDetection();
    PairSet pairs;
    btBroadphasePairArray& all = broadphase_->getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < all.size(); ++i) {
      if (!Overlap(all[i].m_pProxy0, all[i].m_pProxy1)) continue;
      const int a = Index(all[i].m_pProxy0), b = Index(all[i].m_pProxy1);
      pairs.insert({std::min(a, b), std::max(a, b)});
    }
    return pairs;
  }

  PairSet Expected() const {
    PairSet pairs;
    for (size_t i = 0; i < objects_.size(); ++i) {
      for (size_t j = i + 1; j < objects_.size(); ++j) {
        const btBroadphaseProxy* a = objects_[i]->getBroadphaseHandle();
        const btBroadphaseProxy* b = objects_[j]->getBroadphaseHandle();
        if (a != nullptr && b != nullptr && Overlap(a, b) && Accept(a, b))
          pairs.insert({static_cast<int>(i), static_cast<int>(j)});
      }
    }
    return pairs;
  }

 private:
  static constexpr int kAll = 1, kAloof = 2;

  void Add(btCollisionShape& shape, const btVector3& at, int group, int mask) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(&shape);
    object->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    object->setUserIndex(static_cast<int>(objects_.size()));
    world_.addCollisionObject(object.get(), group, mask);
    objects_.push_back(std::move(object));
  }

  static bool Accept(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
    return (a->m_collisionFilterGroup & b->m_collisionFilterMask) != 0 &&
           (b->m_collisionFilterGroup & a->m_collisionFilterMask) != 0;
  }

  static bool Overlap(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
    return TestAabbAgainstAabb2(a->m_aabbMin, a->m_aabbMax, b->m_aabbMin, b->m_aabbMax);
  }

  static int Index(const btBroadphaseProxy* p) {
    return static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex();
  }

  btSphereShape ball_{0.8f};
  btBoxShape board_{btVector3(8, 0.2f, 8)};
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  btCollisionWorld world_;
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

TEST(Broadphase, FindsEveryOverlappingPairThroughMovesAndRemovals) {
  StepWorkers workers;
  workers.Resize(3);
  for (const bool grouped : {false, true}) {
    SCOPED_TRACE(grouped ? "half the balls refuse each other" : "every pair wanted");
    Scene bullet(std::make_unique<btDbvtBroadphase>(), grouped),
        ours(std::make_unique<Broadphase>(workers), grouped);
    ASSERT_GT(ours.Expected().size(), 200u) << "the board over every ball, and neighbours touching";
    EXPECT_EQ(ours.Pairs(), ours.Expected());
    EXPECT_EQ(bullet.Pairs(), bullet.Expected());
    for (int round = 0; round < 4; ++round) {
      bullet.Shake(round);
      ours.Shake(round);
      EXPECT_EQ(ours.Pairs(), ours.Expected()) << "round " << round;
      EXPECT_EQ(bullet.Pairs(), ours.Expected()) << "the same scene";
    }
    bullet.RemoveEvery(3);
    ours.RemoveEvery(3);
    EXPECT_EQ(ours.Pairs(), ours.Expected());
    EXPECT_EQ(bullet.Pairs(), ours.Expected());
  }
}

}  // namespace
