// Trigger and collision callbacks: once per pair, to both sides' behaviours (the collider's
// object and its body's object), and safe against destruction from inside a callback.

#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace {

using Calls = std::vector<std::string>;

class TriggerTest : public PhysicsTest {
 protected:
  // A zone trigger at the origin and a ball whose collider sits on a child of its body,
  // flying down through the zone.
  TriggerTest() {
    zone = GameObject::Create("Zone");
    zone->AddComponent<BoxCollider>()->isTrigger = true;
    zoneLog = zone->AddComponent<PhysicsRecorder>();
    ball = GameObject::Create("Ball");
    ball->transform()->SetPosition({0, 2, 0});
    body = ball->AddComponent<Rigidbody>();
    body->useGravity = false;
    body->SetVelocity({0, -5, 0});
    ballLog = ball->AddComponent<PhysicsRecorder>();
    GameObject* shape = GameObject::Create("Shape", ball->transform());
    shape->AddComponent<SphereCollider>()->radius = 0.25f;
    shapeLog = shape->AddComponent<PhysicsRecorder>();
  }

 public:
  GameObject* zone;
  GameObject* ball;
  Rigidbody* body;
  PhysicsRecorder* zoneLog;
  PhysicsRecorder* ballLog;
  PhysicsRecorder* shapeLog;
};

TEST_F(TriggerTest, EnterAndExitOncePerPairOnBothSides) {
  Steps(20);  // in the zone
  EXPECT_EQ(zoneLog->calls, Calls{"enter Shape"});
  EXPECT_EQ(ballLog->calls, Calls{"enter Zone"}) << "the body's object hears it";
  EXPECT_EQ(shapeLog->calls, Calls{"enter Zone"}) << "and the collider's own object";
  Steps(40);  // through and out
  EXPECT_EQ(zoneLog->calls, (Calls{"enter Shape", "exit Shape"}));
  EXPECT_EQ(ballLog->calls, (Calls{"enter Zone", "exit Zone"}));
  EXPECT_EQ(body->transform()->position().x, 0.0f) << "a trigger does not push";
}

TEST_F(TriggerTest, StayingInsideAndSleepingSendsNothingMore) {
  body->SetVelocity({0, -2.5f, 0});
  body->drag = 1.7f;  // stops inside the zone
  Steps(200);
  EXPECT_EQ(zoneLog->calls, Calls{"enter Shape"});
  EXPECT_TRUE(body->IsSleeping());
}

TEST_F(TriggerTest, DisabledReceiverHearsNothingAndLeavingWorldSendsNoExit) {
  ballLog->enabled = false;
  Steps(20);
  EXPECT_TRUE(ballLog->calls.empty());
  EXPECT_EQ(shapeLog->calls, Calls{"enter Zone"});
  zone->GetComponent<BoxCollider>()->enabled = false;
  Steps(40);
  EXPECT_EQ(shapeLog->calls, Calls{"enter Zone"});
}

// What a callback does to the world; each must leave the engine sound (run under ASan).
struct Mischief {
  const char* name;
  std::function<void(TriggerTest&)> arm;
};

class TriggerMischief : public TriggerTest, public ::testing::WithParamInterface<int> {};

TEST_P(TriggerMischief, CallbackMayDestroyOrDisableAnything) {
  const Mischief cases[] = {
      {"body destroys its own object",
       [](TriggerTest& t) {
         t.ballLog->onEnter = [&t](Collider&) { Object::DestroyImmediate(t.ball); };
       }},
      {"zone destroys the other's body object",
       [](TriggerTest& t) {
         t.zoneLog->onEnter = [&t](Collider& other) {
           Object::DestroyImmediate(other.attachedRigidbody()->gameObject());
         };
       }},
      {"zone destroys itself",
       [](TriggerTest& t) {
         t.zoneLog->onEnter = [&t](Collider&) { Object::DestroyImmediate(t.zone); };
       }},
      {"shape disables the body and its collider",
       [](TriggerTest& t) {
         t.shapeLog->onEnter = [&t](Collider&) {
           t.body->enabled = false;
           t.shapeLog->GetComponent<SphereCollider>()->enabled = false;
         };
       }},
      {"deferred destroy of the ball",
       [](TriggerTest& t) { t.ballLog->onEnter = [&t](Collider&) { Object::Destroy(t.ball); }; }},
  };
  const Mischief& m = cases[GetParam()];
  SCOPED_TRACE(m.name);
  Ref<GameObject> ballRef(ball);
  Ref<GameObject> zoneRef(zone);
  m.arm(*this);
  Steps(60);
  if (zoneRef) {
    for (const std::string& call : zoneRef->GetComponent<PhysicsRecorder>()->calls)
      EXPECT_NE(call, "exit Shape") << "no exit for a collider that left the world";
  }
  // The world still works for newcomers.
  GameObject* probe = GameObject::Create("Probe");
  probe->transform()->SetPosition({0, 10, 0});
  probe->AddComponent<BoxCollider>();
  EXPECT_TRUE(Physics::Raycast(Ray({0, 20, 0}, {0, -1, 0}), 15.0f));
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerMischief, ::testing::Range(0, 5));

TEST_F(PhysicsTest, CollisionEnterOnceWithContactPoint) {
  BoxCollider* floor = Floor();
  auto* floorLog = floor->gameObject()->AddComponent<PhysicsRecorder>();
  Rigidbody* ball = Ball("Ball", {2, 1.5f, 0});
  auto* ballLog = ball->gameObject()->AddComponent<PhysicsRecorder>();
  Steps(100);
  ASSERT_EQ(ballLog->calls, Calls{"hit Floor"}) << "once, though it keeps resting there";
  EXPECT_EQ(floorLog->calls, Calls{"hit Ball"});

  const ContactPoint& c = ballLog->firstContact;
  EXPECT_NEAR(c.point.x, 2.0f, 0.05f);
  EXPECT_NEAR(c.point.y, 0.0f, 0.05f);
  EXPECT_NEAR(c.normal.y, 1.0f, 1e-3f) << "from the floor towards the ball";
  EXPECT_EQ(c.thisCollider, ball->GetComponent<SphereCollider>());
  EXPECT_EQ(c.otherCollider, floor);
  EXPECT_NEAR(floorLog->firstContact.normal.y, -1.0f, 1e-3f);
  EXPECT_EQ(floorLog->firstContact.thisCollider, floor);
  // Falling 1 unit: about 4.4 units/s at impact, the floor's velocity minus the ball's.
  EXPECT_NEAR(ballLog->lastCollision.relativeVelocity.y, 4.4f, 0.3f);
  EXPECT_NEAR(floorLog->lastCollision.relativeVelocity.y, -4.4f, 0.3f);

  // Lifted off and dropped again: a new enter.
  ball->transform()->SetPosition({2, 1.5f, 0});
  Steps(100);
  EXPECT_EQ(ballLog->calls, (Calls{"hit Floor", "hit Floor"}));
}

}  // namespace
