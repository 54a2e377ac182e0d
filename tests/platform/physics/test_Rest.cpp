// Coins at rest: stacks stand still, coins that nothing moves fall asleep even beside a coin that
// keeps moving, and a slow push wakes the sleeping coins it pushes against instead of pressing
// into them. And the friction that holds them does not hold a sliding or spinning coin more or
// less than it should. The game's coins and gravity: r 2.4, h 0.6, mass 1000, gravity 100, 50 steps a
// second.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/CylinderCollider.h"

namespace {

constexpr float kRadius = 2.4f, kHeight = 0.6f;

class RestTest : public PhysicsTest {
 protected:
  RestTest() {
    Physics::gravity = {0, -100, 0};
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->SetPosition({0, -1, 0});
    floor->AddComponent<BoxCollider>()->size = {120, 2, 120};
  }

  Rigidbody* Coin(const Vector3& at) {
    GameObject* go = GameObject::Create("Coin");
    go->transform()->SetPosition(at);
    auto* shape = go->AddComponent<CylinderCollider>();
    shape->radius = kRadius;
    shape->height = kHeight;
    auto* rb = go->AddComponent<Rigidbody>();
    rb->mass = 1000;
    rb->drag = 0.25f;
    rb->angularDrag = 2;
    rb->collisionDetectionMode = CollisionDetectionMode::Continuous;
    return rb;
  }

  // Coins lying flat in a row along x, `gap` apart rim to rim.
  std::vector<Rigidbody*> Row(int count, float gap) {
    std::vector<Rigidbody*> row;
    for (int i = 0; i < count; ++i)
      row.push_back(Coin({static_cast<float>(i) * (2 * kRadius + gap), kHeight / 2, 0}));
    return row;
  }
};

float Sideways(const Vector3& a, const Vector3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// With friction along one direction only, a coin lying on another was held along an arbitrary
// axis each step: stacks crept apart, and one of six toppled within ten seconds.
TEST_F(RestTest, StacksOfFourToSixCoinsStandStillForTenSeconds) {
  std::vector<std::vector<Rigidbody*>> stacks;
  std::vector<std::vector<Vector3>> built;
  for (const int height : {4, 5, 6}) {
    stacks.emplace_back();
    built.emplace_back();
    for (int level = 0; level < height; ++level) {
      const Vector3 at(static_cast<float>(height) * 15.0f - 60.0f,
                       kHeight / 2 + static_cast<float>(level) * (kHeight + 0.02f), 0);
      stacks.back().push_back(Coin(at));
      built.back().push_back(at);
    }
  }
  float furthest = 0, leaning = 1;
  for (int step = 0; step < 500; ++step) {
    Steps(1);
    for (size_t s = 0; s < stacks.size(); ++s) {
      for (size_t level = 0; level < stacks[s].size(); ++level) {
        const Rigidbody* rb = stacks[s][level];
        furthest = std::max(furthest, Sideways(rb->position(), built[s][level]));
        leaning = std::min(leaning, (rb->rotation() * Vector3(0, 1, 0)).y);
      }
    }
  }
  // The tallest rocks a little as it settles: 0.09 of a coin 4.8 across.
  EXPECT_LT(furthest, 0.15f);
  EXPECT_GT(leaning, 0.999f);
  for (const auto& stack : stacks) {
    for (const Rigidbody* rb : stack)
      EXPECT_TRUE(rb->IsSleeping()) << "stack of " << stack.size();
  }
}

// A coin spun in place keeps the coin beside it awake, since their bounds meet; the coins
// further along the row, which only touch bounds with each other, sleep. In islands of bodies
// whose bounds meet, the row was one island, awake for as long as the first coin turned.
TEST_F(RestTest, CoinsBeyondTheReachOfAMovingCoinFallAsleep) {
  const std::vector<Rigidbody*> row = Row(6, 0.1f);
  for (int step = 0; step < 200; ++step) {
    row[0]->SetAngularVelocity({0, 3, 0});
    Steps(1);
  }
  EXPECT_FALSE(row[0]->IsSleeping());
  for (size_t i = 2; i < row.size(); ++i) {
    EXPECT_TRUE(row[i]->IsSleeping()) << "coin " << i;
    EXPECT_LT(Sideways(row[i]->position(), {static_cast<float>(i) * 4.9f, 0, 0}), 0.02f);
  }
}

// A plate pushing slower than the sleep threshold: each coin it reaches stays slow, so it is
// the push pressing into the sleeping coin beyond that wakes it. The whole row moves on, and
// no coin sinks into the next.
TEST_F(RestTest, ASlowPushMovesTheSleepingCoinsItPushesAgainst) {
  const std::vector<Rigidbody*> row = Row(5, 0.02f);
  Steps(100);
  for (const Rigidbody* rb : row)
    ASSERT_TRUE(rb->IsSleeping());
  Rigidbody* plate = Crate("Plate", {-kRadius - 1.05f, 1, 0}, true);
  plate->transform()->SetLocalScale({2, 2, 8});
  const float speed = 0.5f;
  for (int step = 1; step <= 150; ++step) {
    plate->MovePosition({-kRadius - 1.05f + speed * 0.02f * static_cast<float>(step), 1, 0});
    Steps(1);
  }
  const float pushed = speed * 3.0f - 0.05f;
  for (size_t i = 0; i < row.size(); ++i) {
    EXPECT_GT(row[i]->position().x - static_cast<float>(i) * 4.82f, pushed * 0.8f)
        << "coin " << i << " moved on with the plate";
    if (i > 0) {
      EXPECT_GT(row[i]->position().x - row[i - 1]->position().x, 2 * kRadius - 0.06f)
          << "coin " << i << " and the one before it";
    }
  }
}

// A coin slid across the floor stops after v^2 / (2 mu g), less the half step the integration
// leaves out, in whatever direction it goes and without turning aside: friction held along two
// fixed axes would brake a diagonal slide by up to a factor of 1.4, and friction that starts
// from the step before would brake it less if it kept a stale hold.
TEST_F(RestTest, ASlidingCoinStopsWhereCoulombFrictionStopsItInAnyDirection) {
  const float speed = 20, mu = 0.6f, g = 100, dt = 0.02f;
  const float expected = speed * speed / (2 * mu * g) - speed * dt / 2;
  for (const float degrees : {0.0f, 30.0f, 45.0f}) {
    SCOPED_TRACE(degrees);
    const float a = degrees * 3.14159265f / 180.0f;
    const Vector3 direction(std::cos(a), 0, std::sin(a));
    Rigidbody* coin = Coin({0, kHeight / 2, 0});
    coin->drag = 0;
    Steps(5);
    coin->SetVelocity(direction * speed);
    Steps(50);
    const Vector3 moved = coin->position() - Vector3(0, kHeight / 2, 0);
    EXPECT_NEAR(glm::dot(moved, direction), expected, 0.06f * expected);
    EXPECT_LT(glm::length(moved - direction * glm::dot(moved, direction)), 0.05f);
    EXPECT_LT(glm::length(coin->velocity()), 0.05f);
    Object::DestroyImmediate(coin->gameObject());
  }
}

// A coin spun flat on the floor is stopped by the friction under it, and turns in place: the
// friction of a coin's face acts at its centre, so without a twist of its own it would spin on
// until its drag stopped it.
TEST_F(RestTest, ACoinSpunFlatOnTheFloorStopsTurningInPlace) {
  Rigidbody* coin = Coin({0, kHeight / 2, 0});
  coin->angularDrag = 0;
  Steps(5);
  coin->SetAngularVelocity({0, 10, 0});
  Steps(25);  // half a second
  EXPECT_LT(glm::length(coin->angularVelocity()), 0.1f);
  // Its rim went round at 24 units/s; its centre stays within a fiftieth of its width.
  EXPECT_LT(Sideways(coin->position(), {0, 0, 0}), 0.1f);
  EXPECT_GT((coin->rotation() * Vector3(0, 1, 0)).y, 0.999f);
}

}  // namespace
