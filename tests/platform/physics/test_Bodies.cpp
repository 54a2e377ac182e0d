// Simulation of bodies: resting height, changing the sweep, sweeping, drag, kinematic pushing,
// compound bodies, removal at once, interpolation and determinism.

#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "platform/assets/SceneManager.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/scene/PlayerLoop.h"
#include "platform/scene/Scene.h"

namespace {

TEST_F(PhysicsTest, FallingSphereComesToRestOnStaticBox) {
  Floor();
  Rigidbody* ball = Ball("Ball", {0, 3, 0});
  // The ball drops 2.5 units in about 0.7 s, which leaves most of these 3 s for it to settle at
  // its radius, 0.5, above the floor's top at y = 0.
  Steps(150);
  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.02f);
  EXPECT_NEAR(ball->transform()->position().x, 0.0f, 1e-3f);
  EXPECT_LT(glm::length(ball->velocity()), 0.05f);
  // Resting bodies fall asleep and wake on request.
  Steps(100);
  EXPECT_TRUE(ball->IsSleeping());
  ball->WakeUp();
  EXPECT_FALSE(ball->IsSleeping());
}

TEST_F(PhysicsTest, ChangingOnlyTheSweepLeavesARestingBodyAsleepWhereItLies) {
  // A caught coin stops sweeping while it shrinks; that must not wake or move it.
  Floor();
  Rigidbody* crate = Crate("Crate", {0, 0.6f, 0});
  Steps(250);
  ASSERT_TRUE(crate->IsSleeping());
  // Kept as an exact copy: the loop compares without tolerance, so even a tiny nudge from changing
  // the mode fails.
  const Vector3 resting = crate->position();
  // Continuous comes first, so the second pass is a real change back to Discrete whatever mode the
  // crate began with.
  for (CollisionDetectionMode mode :
       {CollisionDetectionMode::Continuous, CollisionDetectionMode::Discrete}) {
    crate->collisionDetectionMode = mode;
    Steps(1);
    EXPECT_TRUE(crate->IsSleeping()) << static_cast<int>(mode);
    EXPECT_EQ(crate->position(), resting);
  }
}

TEST_F(PhysicsTest, OnlyASweptBodyStopsAtAThinBoardItWouldPassInOneStep) {
  for (CollisionDetectionMode mode :
       {CollisionDetectionMode::Continuous, CollisionDetectionMode::Discrete}) {
    SCOPED_TRACE(static_cast<int>(mode));
    GameObject* board = GameObject::Create("Board");
    board->AddComponent<BoxCollider>()->size = {10, 0.2f, 10};
    Rigidbody* ball = Ball("Ball", {0, 6, 0}, 0.2f);
    ball->collisionDetectionMode = mode;
    // From y = 6 a single step carries the centre to about 0, past the board's top face at y =
    // 0.1, so the face is crossed between two poses.
    ball->SetVelocity({0, -300, 0});  // six units a step
    Steps(30);
    if (mode == CollisionDetectionMode::Continuous)
      EXPECT_GT(ball->position().y, 0.0f) << "it lies on the board";
    else
      EXPECT_LT(ball->position().y, -1.0f) << "it passed through";
    GameObject::Destroy(board);
    GameObject::Destroy(ball->gameObject());
    // Destroy is deferred; this step lets the board and ball go before the next pass builds new
    // ones in the same place.
    Steps(1);
  }
}

TEST_F(PhysicsTest, ASweptBallStopsAtThinBodiesTurnedAcrossItsPathNearTheirEdge) {
  // Turned a quarter about z, each lies flat in its own frame but stands across the path:
  // a sweep that judged them unturned, or by the wrong radius, would let the ball through.
  struct Target {
    const char* name;
    bool coin;
    float height;  // of the path, just inside the edge or rim
  };
  // Turned, the board reaches up to y = 5 and the coin's rim to y = 3, so the paths at 4.7 and
  // 2.85 meet them. Unturned, both would only reach y = 0.1 and the ball would pass far above.
  for (const Target& t : {Target{"board", false, 4.7f}, Target{"coin on its rim", true, 2.85f}}) {
    SCOPED_TRACE(t.name);
    GameObject* target = GameObject::Create(t.name);
    target->transform()->SetRotation(glm::angleAxis(1.5708f, Vector3(0, 0, 1)));
    if (t.coin) {
      auto* disc = target->AddComponent<CylinderCollider>();
      disc->radius = 3;
      disc->height = 0.2f;
    } else {
      target->AddComponent<BoxCollider>()->size = {10, 0.2f, 10};
    }
    Rigidbody* ball = Ball("Ball", {-6, t.height, 0}, 0.2f);
    // Gravity would pull the ball off the chosen height, and the test depends on it passing just
    // inside the edge.
    ball->useGravity = false;
    ball->collisionDetectionMode = CollisionDetectionMode::Continuous;
    ball->SetVelocity({300, 0, 0});  // six units a step
    Steps(10);
    // The near face stands at x = -0.1, so a stopped ball of radius 0.2 has its centre near -0.3.
    // Unhindered, ten steps would take it to -6 + 10 * 6 = 54.
    EXPECT_LT(ball->position().x, 0.0f) << "it passed through";
    GameObject::Destroy(target);
    GameObject::Destroy(ball->gameObject());
    Steps(1);
  }
}

TEST_F(PhysicsTest, DragDividesVelocityByOnePlusDragTimesStep) {
  Rigidbody* rb = Ball("Ball", {0, 0, 0});
  rb->useGravity = false;
  rb->drag = 1.0f;
  rb->angularDrag = 2.0f;
  rb->SetVelocity({10, 0, 0});
  rb->SetAngularVelocity({0, 4, 0});
  // The expected speeds are carried along by the same rule as the bodies: after one step v = 10 /
  // 1.02 = 9.804 and w = 4 / 1.04 = 3.846.
  float v = 10, w = 4;
  for (int i = 0; i < 20; ++i) {
    Steps(1);
    v /= 1.0f + 1.0f * 0.02f;
    w /= 1.0f + 2.0f * 0.02f;
    // The tolerance is tight enough to tell division from the similar factor 1 - drag * step,
    // which would give 9.8 after the first step instead of 9.804.
    ASSERT_NEAR(rb->velocity().x, v, 1e-4f) << "step " << i;
    ASSERT_NEAR(rb->angularVelocity().y, w, 1e-4f) << "step " << i;
  }
  EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-6f) << "no gravity";
}

TEST_F(PhysicsTest, KinematicMovePositionPushesDynamicBox) {
  Floor();
  Rigidbody* pusher = Crate("Pusher", {-2, 0.5f, 0}, true);
  Rigidbody* crate = Crate("Crate", {0, 0.5f, 0});
  Steps(5);
  for (int i = 0; i < 50; ++i) {
    // Each target builds on the position reached so far, 0.05 a step or 2.5 units/s. The faces
    // start 1 unit apart, so contact comes after about 20 moves and the other 30 push.
    pusher->MovePosition(pusher->position() + Vector3(0.05f, 0, 0));
    Steps(1);
  }
  EXPECT_NEAR(pusher->transform()->position().x, 0.5f, 1e-3f) << "the pusher follows its moves";
  // With the pusher at 0.5 and both half a unit deep, touching faces put the crate at 1.5; the
  // bound leaves 0.2 for overlap.
  EXPECT_GT(crate->transform()->position().x, 1.3f) << "pushed ahead of the pusher";
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, TransformMovedByCodeTeleportsBody) {
  Rigidbody* rb = Ball("Ball", {0, 0, 0});
  rb->useGravity = false;
  // One step first, so the body has already been simulated at the old place when its transform is
  // written.
  Steps(1);
  rb->transform()->SetPosition({5, 1, 0});
  Steps(1);
  EXPECT_EQ(rb->position(), Vector3(5, 1, 0));
  // Taken as motion, 5 units along x within one 0.02 s step would be 250 units/s.
  EXPECT_EQ(rb->velocity(), Vector3(0, 0, 0)) << "a teleport gives no velocity";
}

TEST_F(PhysicsTest, KinematicBodyTeleportedByCodeTurnsDynamicAtRest) {
  // A pooled coin: parked far away while kinematic, then put back into play.
  Rigidbody* rb = Crate("Coin", {0, 5, 0}, true);
  Steps(1);
  rb->transform()->SetPosition({0, -2048, 0});
  Steps(1);
  // No step runs between this jump and the switch to dynamic. If the jump counted as kinematic
  // motion, the body would turn dynamic with 2053 / 0.02, about 100,000 units/s.
  rb->transform()->SetPosition({0, 5, 0});
  rb->isKinematic = false;
  rb->useGravity = false;
  Steps(1);
  EXPECT_LT(glm::length(rb->velocity()), 1e-3f) << "the jumps to the park and back are teleports";
  EXPECT_NEAR(rb->position().y, 5.0f, 1e-3f);
}

TEST_F(PhysicsTest, ChildCollidersFormOneCompoundBody) {
  Floor();
  GameObject* body = GameObject::Create("Body");
  body->transform()->SetPosition({0, 2, 0});
  auto* rb = body->AddComponent<Rigidbody>();
  BoxCollider* parts[2];
  for (int i = 0; i < 2; ++i) {
    GameObject* part = GameObject::Create(i == 0 ? "Left" : "Right", body->transform());
    part->transform()->SetLocalPosition({i == 0 ? -1.0f : 1.0f, 0, 0});
    parts[i] = part->AddComponent<BoxCollider>();
  }
  // A child with a body of its own stays a separate body.
  GameObject* rider = GameObject::Create("Rider", body->transform());
  // In the world this is (1, 5, 0), straight above the right part. The rider's weight lands within
  // that part's footprint, so it does not tip the compound.
  rider->transform()->SetLocalPosition({1, 3, 0});
  rider->AddComponent<SphereCollider>();
  auto* riderBody = rider->AddComponent<Rigidbody>();

  EXPECT_EQ(parts[0]->attachedRigidbody(), rb);
  EXPECT_EQ(parts[1]->attachedRigidbody(), rb);
  EXPECT_EQ(rider->GetComponent<SphereCollider>()->attachedRigidbody(), riderBody);
  Steps(150);
  EXPECT_NEAR(body->transform()->position().y, 0.5f, 0.03f);
  EXPECT_NEAR(parts[0]->transform()->position().y, 0.5f, 0.03f) << "parts move with the body";
  EXPECT_NEAR(parts[1]->transform()->position().x, 1.0f, 0.02f) << "and stay level";
  // The rider is still a child transform of the body, yet its height must come from its own
  // simulation: the part's top at 1 plus its radius of 0.5.
  EXPECT_NEAR(riderBody->transform()->position().y, 1.5f, 0.05f) << "the rider lands on it";

  // Without the body, the parts are static where they are.
  rb->enabled = false;
  EXPECT_EQ(parts[0]->attachedRigidbody(), nullptr);
  EXPECT_TRUE(parts[0]->inWorld());
  RaycastHit hit;
  // Cast before any further step, so the parts must already be static colliders. At x = -1 the ray
  // meets the left part first, clear of the rider at x = 1.
  ASSERT_TRUE(Physics::Raycast(Ray({-1, 5, 0}, {0, -1, 0}), hit));
  EXPECT_EQ(hit.collider, parts[0]);
}

TEST_F(PhysicsTest, DisablingColliderRemovesItAtOnce) {
  BoxCollider* floor = Floor();
  Rigidbody* ball = Ball("Ball", {0, 0.5f, 0});
  Steps(20);
  ASSERT_NEAR(ball->transform()->position().y, 0.5f, 0.02f);
  // At x = 3 the ray misses the ball and can only meet the floor, 5 units down and within its
  // reach of 10.
  ASSERT_TRUE(Physics::Raycast(Ray({3, 5, 0}, {0, -1, 0}), 10.0f));

  floor->enabled = false;
  EXPECT_FALSE(floor->inWorld());
  EXPECT_FALSE(Physics::Raycast(Ray({3, 5, 0}, {0, -1, 0}), 10.0f)) << "gone before any step";
  Steps(20);
  // In 0.4 s the ball falls about 0.8 units, from 0.5 to roughly -0.3.
  EXPECT_LT(ball->transform()->position().y, 0.0f) << "the ball falls";

  // A body's own collider too, and it comes back when enabled.
  auto* sphere = ball->GetComponent<SphereCollider>();
  sphere->enabled = false;
  EXPECT_EQ(sphere->attachedRigidbody(), nullptr);
  sphere->enabled = true;
  EXPECT_EQ(sphere->attachedRigidbody(), ball);
  // Deactivating the object takes both out of the world, though the body and the collider are
  // still enabled themselves.
  ball->gameObject()->SetActive(false);
  EXPECT_FALSE(ball->inWorld());
  EXPECT_FALSE(sphere->inWorld());
}

TEST_F(PhysicsTest, InterpolationBlendsTheLastTwoSteps) {
  Rigidbody* rb = Ball("Ball", {0, 0, 0});
  rb->useGravity = false;
  rb->interpolation = RigidbodyInterpolation::Interpolate;
  rb->SetVelocity({10, 0, 0});
  Step(1, 0.03f);  // one fixed step, half a step left over
  // The body reports the simulated pose, 10 * 0.02 = 0.2, while the transform shows the blend:
  // half-way from 0 to 0.2.
  EXPECT_NEAR(rb->position().x, 0.2f, 1e-4f);
  EXPECT_NEAR(rb->transform()->position().x, 0.1f, 1e-4f) << "drawn half-way";
  Step(1, 0.01f);  // next step, no time left over
  // With nothing left over the blend sits at the older of the two poses, so the transform trails
  // the body by a whole step.
  EXPECT_NEAR(rb->transform()->position().x, 0.2f, 1e-4f);
  EXPECT_NEAR(rb->position().x, 0.4f, 1e-4f);
}

// Coins dropped in a heap onto a floor; every pose after the run.
std::vector<Vector3> RunHeap(const std::string& scene) {
  SceneManager::LoadSceneFromText(scene, "heap.scene.json");
  for (int i = 0; i < 150; ++i)
    PlayerLoop::Frame(0.02f);
  std::vector<Vector3> poses;
  // Floor and coins are all roots, and the runs are compared entry by entry, so the order of the
  // roots matters as well as their positions.
  for (Transform* root : SceneManager::GetActiveScene()->roots())
    poses.push_back(root->position());
  return poses;
}

TEST_F(PhysicsTest, SameRunGivesIdenticalPosesWithOrWithoutHelperThreads) {
  std::string objects = R"({"name": "Floor", "transform": {"position": [0, -0.5, 0]},
      "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]})";
  // The offsets come from plain arithmetic, so every run starts alike. x takes five values and z
  // four, repeating after 20 coins; coin 1 starts at x = 0, y = 1.35, z = 0.45.
  for (int i = 0; i < 40; ++i) {
    const float x = static_cast<float>((i * 7) % 5) * 0.3f - 0.6f;
    const float z = static_cast<float>((i * 3) % 4) * 0.3f - 0.45f;
    // Every coin brings its own leading comma, which keeps the list valid after the floor's entry.
    objects += R"(, {"name": "Coin", "transform": {"position": [)" + std::to_string(x) + ", " +
               std::to_string(1.0f + 0.35f * static_cast<float>(i)) + ", " + std::to_string(z) +
               R"(], "rotation": [10, 0, 20]}, "components": [{"type": "CylinderCollider",
               "radius": 0.5, "height": 0.15}, {"type": "Rigidbody", "mass": 2,
               "collisionDetectionMode": "Continuous"}]})";
  }
  const std::string scene = R"({"objects": [)" + objects + "]}";
  PhysicsSettings helped = Physics::settings();
  helped.awakeBodiesPerHelper = 1;
  Physics::SetSettings(helped);
  const std::vector<Vector3> first = RunHeap(scene);
  // The second run follows the first in the same process, so state left behind by the earlier
  // scene would show as a difference.
  const std::vector<Vector3> second = RunHeap(scene);
  // Two empty results would also be equal; this makes sure the floor and all 40 coins were loaded.
  ASSERT_EQ(first.size(), 41u);
  EXPECT_EQ(first, second);
  // If the count were already 0, the run below would compare the same setup with itself and prove
  // nothing.
  ASSERT_GT(Physics::settings().contactThreads, 0);
  // Copied from the settings in force, so contactThreads is the only value that differs from the
  // earlier runs.
  PhysicsSettings alone = Physics::settings();
  alone.contactThreads = 0;
  Physics::SetSettings(alone);
  EXPECT_EQ(RunHeap(scene), first) << "pairs, contacts, solver and sweeps shared out over threads";
  float spread = 0;
  for (const Vector3& p : first)
    spread = std::max(spread, std::fabs(p.x));
  EXPECT_GT(spread, 0.1f) << "the heap really toppled and interacted";
}

}  // namespace
