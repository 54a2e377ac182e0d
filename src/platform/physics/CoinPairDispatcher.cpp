#include "platform/physics/CoinPairDispatcher_internal.h"

#include "platform/physics/DiscContact_internal.h"
#include "platform/physics/PhysicsWorld_internal.h"
#include "platform/physics/StepWorkers_internal.h"

namespace physics_detail {

namespace {

// Layers are checked here rather than in the broadphase, so that a changed matrix applies to
// pairs that already overlap. Coin pairs, most of a full machine's contact tests, run on the
// step's helper threads; each touches only its own manifold, so the result does not depend on
// how they are shared out.
class CoinPairDispatcher final : public btCollisionDispatcher {
 public:
  CoinPairDispatcher(btCollisionConfiguration* config, StepWorkers& workers)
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
    CoinPairDispatcher* dispatcher;
    const btDispatcherInfo* info;
  };

  static void RunOtherPairs(void* context) {
    const auto& others = *static_cast<const OtherPairs*>(context);
    for (btBroadphasePair* pair : others.dispatcher->otherPairs_)
      defaultNearCallback(*pair, *others.dispatcher, *others.info);
  }

  static void RunCoinPair(void* self, int item) {
    CoinPair& c = static_cast<CoinPairDispatcher*>(self)->coinPairs_[static_cast<size_t>(item)];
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

}  // namespace

std::unique_ptr<btCollisionDispatcher> MakeCoinPairDispatcher(btCollisionConfiguration* config,
                                                              StepWorkers& workers) {
  return std::make_unique<CoinPairDispatcher>(config, workers);
}

}  // namespace physics_detail
