// Coin contacts in closed form, against Bullet's general convex test on the same shape (a
// flat 64-sided disc swept by a ball of the coin's half thickness), then the engine's coins
// in a stack, over an edge, thrown into each other and placed through each other.

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btCylinderShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <gtest/gtest.h>

#include <random>

#include "PhysicsFixture.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/DiscContact_internal.h"

using physics_detail::Disc;
using physics_detail::DiscContactPoint;

namespace {

constexpr btScalar kRadius = 2.4f, kHalf = 0.3f, kThreshold = 0.05f;

btQuaternion RandomTurn(std::mt19937& rng) {
  std::normal_distribution<float> n(0, 1);
  btQuaternion q(n(rng), n(rng), n(rng), n(rng));
  return q.normalized();
}

// Most coins in a pile lie almost flat: half the poses tilt by at most 0.2 rad.
btQuaternion CoinTurn(std::mt19937& rng) {
  std::uniform_real_distribution<float> u(0, 1);
  if (u(rng) < 0.5f) return RandomTurn(rng);
  const btVector3 axis = btVector3(u(rng) - 0.5f, 0, u(rng) - 0.5f).normalized();
  return btQuaternion(btVector3(0, 1, 0), u(rng) * 6.283f) * btQuaternion(axis, u(rng) * 0.2f);
}

Disc DiscAt(const btTransform& pose) {
  const btMatrix3x3& b = pose.getBasis();
  return Disc{pose.getOrigin(), b.getColumn(1),  b.getColumn(0),
              b.getColumn(2),   kRadius - kHalf, kHalf};
}

btConvexHullShape& CoinHull() {
  static btConvexHullShape& hull = []() -> btConvexHullShape& {
    auto* h = new btConvexHullShape();
    for (int i = 0; i < 64; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / 64;
      h->addPoint(btVector3(std::cos(a), 0, std::sin(a)) * (kRadius - kHalf), false);
    }
    h->recalcLocalAabb();
    h->setMargin(kHalf);
    return *h;
  }();
  return hull;
}

btPointCollector Reference(const btConvexShape& a, const btTransform& pa, const btConvexShape& b,
                           const btTransform& pb) {
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver epa;
  btGjkPairDetector gjk(&a, &b, &simplex, &epa);
  btGjkPairDetector::ClosestPointInput input;
  input.m_transformA = pa;
  input.m_transformB = pb;
  btPointCollector result;
  gjk.getClosestPoints(input, result, nullptr);
  return result;
}

struct Agreement {
  int compared = 0, missed = 0, extra = 0, offDepth = 0, offNormal = 0;
  float worstDepth = 0;
};

// Compares one pose: the deepest point found against the reference distance and normal.
void Compare(const btPointCollector& ref, int n, const DiscContactPoint* points, Agreement& a) {
  if (!ref.m_hasResult || ref.m_distance < -0.25f) return;  // deep overlaps are not ours
  ++a.compared;
  ASSERT_GE(n, 0) << "cores reported crossing at distance " << ref.m_distance;
  if (ref.m_distance < kThreshold - 0.02f && n == 0) ++a.missed;
  if (ref.m_distance > kThreshold + 0.02f && n > 0) ++a.extra;
  if (n == 0) return;
  const DiscContactPoint* deepest = points;
  for (int i = 1; i < n; ++i)
    if (points[i].depth < deepest->depth) deepest = &points[i];
  const float error = std::fabs(deepest->depth - ref.m_distance);
  a.worstDepth = std::max(a.worstDepth, error);
  if (error > 0.02f) ++a.offDepth;
  if (ref.m_distance < 0 && deepest->normalOnB.dot(ref.m_normalOnBInWorld) < 0.95f) ++a.offNormal;
}

// 3 000 poses near contact, from `pose` (the coin's and the other shape's), each tested by
// `ours` and by Bullet's test against `other`.
template <typename Pose, typename Ours>
Agreement Agree(const Pose& pose, const btConvexShape& other, const Ours& ours) {
  Agreement agreement;
  for (int i = 0; i < 20000 && agreement.compared < 3000; ++i) {
    btTransform pa, pb;
    pose(pa, pb);
    const btPointCollector ref = Reference(CoinHull(), pa, other, pb);
    if (!ref.m_hasResult || ref.m_distance > 0.3f) continue;
    DiscContactPoint points[physics_detail::kMaxDiscContacts];
    Compare(ref, ours(pa, pb, points), points, agreement);
  }
  return agreement;
}

// Tilted rims meeting other rims are searched for, not solved: a few poses miss by up to 0.05.
void ExpectAgreement(const Agreement& agreement, int offNormal) {
  EXPECT_EQ(agreement.compared, 3000);
  EXPECT_LE(agreement.missed, 3);
  EXPECT_EQ(agreement.extra, 0);
  EXPECT_LE(agreement.offDepth, 15);
  EXPECT_LE(agreement.offNormal, offNormal);
  EXPECT_LT(agreement.worstDepth, 0.06f);
}

}  // namespace

TEST(DiscContact, CoinPairsAgreeWithTheGeneralTest) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> offset(-5.2f, 5.2f), height(-1.2f, 1.2f);
  const Agreement agreement = Agree(
      [&](btTransform& pa, btTransform& pb) {
        pa = btTransform(CoinTurn(rng), btVector3(0, 0, 0));
        pb = btTransform(CoinTurn(rng), btVector3(offset(rng), height(rng), offset(rng)));
      },
      CoinHull(),
      [](const btTransform& pa, const btTransform& pb, DiscContactPoint* points) {
        return physics_detail::DiscDiscContacts(DiscAt(pa), DiscAt(pb), kThreshold, points);
      });
  ExpectAgreement(agreement, 15);
}

TEST(DiscContact, CoinsOnBoxesAgreeWithTheGeneralTest) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-1, 1);
  btBoxShape box(btVector3(3, 0.5f, 2));
  box.setMargin(0.001f);
  const Agreement agreement = Agree(
      [&](btTransform& pa, btTransform& pb) {
        pb = btTransform(RandomTurn(rng), btVector3(0, 0, 0));
        pa = btTransform(CoinTurn(rng), btVector3(u(rng) * 5.5f, u(rng) * 3.0f, u(rng) * 4.5f));
      },
      box,
      [&box](const btTransform& pa, const btTransform& pb, DiscContactPoint* points) {
        return physics_detail::DiscBoxContacts(DiscAt(pa), pb, box.getHalfExtentsWithMargin(),
                                               kThreshold, points);
      });
  // Near an edge a face and the edge can be about as deep; either normal separates them.
  ExpectAgreement(agreement, 90);
}

// The pair's algorithm keeps its manifold as Bullet's would: points while the coins touch,
// none once they are further apart than the manifold keeps points, then points again.
TEST(DiscContact, APairsManifoldLosesItsPointsWhenTheCoinsPart) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  physics_detail::RegisterDiscContacts(dispatcher);
  btCylinderShape shape(btVector3(kRadius, kHalf, kRadius));
  btCollisionObject lower, upper;
  lower.setCollisionShape(&shape);
  upper.setCollisionShape(&shape);
  auto test = [&](btScalar gap) {
    lower.setWorldTransform(btTransform::getIdentity());
    upper.setWorldTransform(
        btTransform(btQuaternion::getIdentity(), btVector3(0.4f, 2 * kHalf + gap, 0)));
  };
  test(0.5f);
  const btCollisionObjectWrapper w0(nullptr, &shape, &lower, lower.getWorldTransform(), -1, -1);
  const btCollisionObjectWrapper w1(nullptr, &shape, &upper, upper.getWorldTransform(), -1, -1);
  btCollisionAlgorithm* algorithm =
      dispatcher.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
  ASSERT_NE(algorithm, nullptr);
  btManifoldArray manifolds;
  algorithm->getAllContactManifolds(manifolds);
  ASSERT_EQ(manifolds.size(), 1);
  const btPersistentManifold& manifold = *manifolds[0];
  const btDispatcherInfo info;
  // Every gap twice: the second test of a pose must leave the manifold as the first did.
  const struct {
    btScalar gap;
    bool touching;
  } steps[] = {{0.5f, false}, {0.5f, false}, {-0.01f, true}, {-0.01f, true},
               {0.5f, false}, {0.5f, false}, {0, true}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.gap);
    test(step.gap);
    btManifoldResult result(&w0, &w1);
    algorithm->processCollision(&w0, &w1, info, &result);
    EXPECT_EQ(manifold.getNumContacts() > 0, step.touching);
  }
  algorithm->~btCollisionAlgorithm();
  dispatcher.freeCollisionAlgorithm(algorithm);
}

namespace {

class CoinPhysics : public PhysicsTest {
 protected:
  CoinPhysics() { Physics::gravity = {0, -100, 0}; }  // the machine's scale

  Rigidbody* Coin(const std::string& name, const Vector3& at,
                  const Quaternion& turn = Quaternion(1, 0, 0, 0)) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    go->transform()->SetRotation(turn);
    auto* cylinder = go->AddComponent<CylinderCollider>();
    cylinder->radius = kRadius;
    cylinder->height = 2 * kHalf;
    return go->AddComponent<Rigidbody>();
  }

  static Disc CoreOf(const Rigidbody& coin) {
    const Vector3 p = coin.transform()->position();
    const Quaternion q = coin.transform()->rotation();
    return DiscAt(btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z)));
  }
};

}  // namespace

// Three high: the machine's piles are two or three deep, and taller stacks creep apart under
// its strong gravity whichever contact test runs.
TEST_F(CoinPhysics, AStackRestsFlatAndFallsAsleep) {
  Floor();
  std::vector<Rigidbody*> stack;
  for (int i = 0; i < 3; ++i)
    stack.push_back(Coin("Coin" + std::to_string(i),
                         {0.3f * static_cast<float>(i), 0.35f + 0.65f * static_cast<float>(i), 0}));
  Steps(200);
  for (int i = 0; i < 3; ++i) {
    const Vector3 p = stack[i]->transform()->position();
    SCOPED_TRACE(i);
    EXPECT_NEAR(p.y, kHalf + 2 * kHalf * static_cast<float>(i), 0.03f);
    EXPECT_NEAR(p.x, 0.3f * static_cast<float>(i), 0.1f);  // a little creep while settling
    EXPECT_TRUE(stack[i]->IsSleeping());
  }
}

TEST_F(CoinPhysics, ACoinOverTheEdgeTipsOnlyWithItsCentrePastIt) {
  Floor();  // its edge at x = 10
  Rigidbody* held = Coin("Held", {8.9f, kHalf + 0.01f, 0});
  Rigidbody* tipping = Coin("Tipping", {10.6f, kHalf + 0.01f, 6});
  Steps(100);
  EXPECT_NEAR(held->transform()->position().y, kHalf, 0.03f);
  EXPECT_NEAR(held->transform()->position().x, 8.9f, 0.05f);
  EXPECT_LT(tipping->transform()->position().y, -2.0f);
}

TEST_F(CoinPhysics, AThrownCoinPushesALyingOneAndCrossedCoinsComeApart) {
  Floor();
  Rigidbody* lying = Coin("Lying", {0, kHalf, 0});
  Rigidbody* thrown = Coin("Thrown", {-8, kHalf + 0.02f, 0});
  thrown->SetVelocity({60, 0, 0});
  // Two coins through each other, one turned on edge: only the general test can part them.
  Rigidbody* flat = Coin("Flat", {0, kHalf + 3, -7});
  Rigidbody* edge = Coin("Edge", {0, kHalf + 3, -7}, glm::angleAxis(1.5708f, Vector3(1, 0, 0)));
  Steps(100);
  EXPECT_GT(lying->transform()->position().x, 1.0f);
  EXPECT_LT(thrown->transform()->position().x, lying->transform()->position().x - 4.0f);
  DiscContactPoint points[physics_detail::kMaxDiscContacts];
  const int n = physics_detail::DiscDiscContacts(CoreOf(*flat), CoreOf(*edge), kThreshold, points);
  ASSERT_GE(n, 0) << "still crossed";
  for (int i = 0; i < n; ++i)
    EXPECT_GT(points[i].depth, -0.1f);
}
