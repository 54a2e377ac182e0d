// The layer collision matrix and ray queries.

#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace {

// Builds small scenes from the fixture's floor and balls and checks which layers collide and what
// rays report. The layer test runs the simulation, because ignoring a pair shows only in how a
// ball moves. The ray tests never step: new colliders can be hit straight away, while later
// changes to a transform or size count only after Physics::SyncTransforms.
TEST_F(PhysicsTest, IgnoredLayersPassThroughEachOther) {
  Floor("Floor", 9);
  Rigidbody* ball = Ball("Ball", {0, 0.5f, 0});
  ball->gameObject()->SetLayer(8);
  Steps(30);
  ASSERT_NEAR(ball->transform()->position().y, 0.5f, 0.02f) << "resting first";

  Physics::IgnoreLayerCollision(8, 9);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 8));
  Steps(30);
  EXPECT_LT(ball->transform()->position().y, -0.5f) << "falls through, even from rest";

  Physics::IgnoreLayerCollision(8, 9, false);
  // The ball is by now below the floor and falling, so it is put back above it and stopped before
  // collisions are tried again.
  ball->transform()->SetPosition({0, 1, 0});
  ball->SetVelocity({0, 0, 0});
  Steps(60);
  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.02f) << "collides again";
}

TEST_F(PhysicsTest, RaycastRespectsLayerMaskAndTriggers) {
  BoxCollider* floor = Floor("Floor", 9);
  GameObject* zone = GameObject::Create("Zone");
  zone->transform()->SetPosition({0, 2, 0});
  auto* trigger = zone->AddComponent<BoxCollider>();
  trigger->isTrigger = true;
  const Ray down({0, 10, 0}, {0, -2, 0});  // the direction need not be unit length

  struct Case {
    int mask;
    QueryTriggerInteraction triggers;
    Collider* expected;
    float distance;
  };
  // The trigger's top is at 2 + 0.5 = 2.5, so a ray from y = 10 meets it at 7.5 and the floor at
  // 10; distances are in world units although the direction has length 2. Mask 1 << 9 leaves out
  // the trigger even when triggers are asked for, and 1 << 0 leaves out the floor.
  const Case cases[] = {
      {Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, trigger, 7.5f},
      {Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore, floor, 10.0f},
      {1 << 9, QueryTriggerInteraction::Collide, floor, 10.0f},
      {1 << 0, QueryTriggerInteraction::Ignore, nullptr, 0},
      {0, QueryTriggerInteraction::Collide, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << c.mask << " triggers " << int(c.triggers));
    RaycastHit hit;
    const bool found = Physics::Raycast(down, hit, 100.0f, c.mask, c.triggers);
    ASSERT_EQ(found, c.expected != nullptr);
    if (!found) continue;
    EXPECT_EQ(hit.collider, c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(hit.rigidbody, nullptr);
  }
  // The ray ends at y = 5, above the trigger's top.
  EXPECT_FALSE(Physics::Raycast(down, 5.0f)) << "maxDistance stops short";

  Physics::queriesHitTriggers = false;
  RaycastHit hit;
  // The short overload follows the global setting, so with triggers switched off the ray passes
  // through the zone to the floor.
  ASSERT_TRUE(Physics::Raycast(down, hit));
  EXPECT_EQ(hit.collider, floor);
}

TEST_F(PhysicsTest, RaycastNonAllocReturnsNearestHitsFirst) {
  Floor();
  Rigidbody* balls[3];
  for (int i = 0; i < 3; ++i) {
    // Balls 0, 1 and 2 sit at y = 6, 4 and 2, so their index is also the order in which a ray from
    // above meets them.
    balls[i] = Ball("Ball", {0, 2.0f + 2.0f * static_cast<float>(2 - i), 0});
    balls[i]->isKinematic = true;
  }
  RaycastHit hits[8];
  const Ray down({0, 20, 0}, {0, -1, 0});
  ASSERT_EQ(Physics::RaycastNonAlloc(down, hits, 8), 4);
  EXPECT_EQ(hits[0].rigidbody, balls[0]);
  EXPECT_EQ(hits[1].rigidbody, balls[1]);
  EXPECT_EQ(hits[2].rigidbody, balls[2]);
  EXPECT_EQ(hits[3].collider->gameObject()->name, "Floor");
  // The top ball's surface is at 6 + 0.5 = 6.5.
  EXPECT_NEAR(hits[0].distance, 20.0f - 6.5f, 1e-3f);

  RaycastHit two[2];
  ASSERT_EQ(Physics::RaycastNonAlloc(down, two, 2), 2) << "a full buffer keeps the nearest";
  EXPECT_EQ(two[0].rigidbody, balls[0]);
  EXPECT_EQ(two[1].rigidbody, balls[1]);
}

TEST_F(PhysicsTest, SyncTransformsMakesCodeMovesVisibleToQueries) {
  BoxCollider* box = Floor();
  ASSERT_TRUE(Physics::Raycast(Ray({0, 5, 0}, {0, -1, 0}), 10.0f));
  box->transform()->SetPosition({100, 0, 0});
  // Queries see the world as last synced, so the box is still hit at its old place.
  EXPECT_TRUE(Physics::Raycast(Ray({0, 5, 0}, {0, -1, 0}), 10.0f)) << "not synced yet";
  Physics::SyncTransforms();
  EXPECT_FALSE(Physics::Raycast(Ray({0, 5, 0}, {0, -1, 0}), 10.0f));
  EXPECT_TRUE(Physics::Raycast(Ray({100, 5, 0}, {0, -1, 0}), 10.0f));
  box->size = {1, 1, 1};
  Physics::SyncTransforms();
  // The box now reaches only 0.5 from its centre at x = 100, so a ray at 105 misses it.
  EXPECT_FALSE(Physics::Raycast(Ray({105, 5, 0}, {0, -1, 0}), 10.0f)) << "a changed size applies";
  EXPECT_NEAR(box->bounds().size().x, 1.0f, 1e-4f);
}

}  // namespace
