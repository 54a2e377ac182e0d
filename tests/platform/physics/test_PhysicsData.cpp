// Physics in data: components and materials authored in scene files, the material combine
// rules as the solver sees them, and scale baked into shapes.

#include <gtest/gtest.h>

#include <filesystem>

#include "PhysicsFixture.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneManager.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/scene/Scene.h"
#include "support/TempDir.h"

namespace {

// Feeds physics data through the engine's own loaders and checks what reaches the components, the
// settings and the simulated world. The fixture writes a material into a temporary asset directory
// before any test body runs, so scene text can name it by its resource path. Tests of scene and
// material files use this fixture, while the bounce and scale tests build their objects in code on
// the plain PhysicsTest. Rejected input is checked twice, by the value that remains and by the
// warning logged.
class PhysicsDataTest : public PhysicsTest {
 protected:
  PhysicsDataTest() {
    std::filesystem::create_directories(dir / "resources/Physics");
    // One combine rule is given by name and the other by number, so both spellings are read; the
    // scene test expects 3 to arrive as Maximum.
    dir.Write("resources/Physics/ice.physicmat.json",
              R"({"dynamicFriction": 0.05, "staticFriction": 0.1, "bounciness": 0.25,
                  "frictionCombine": "Minimum", "bounceCombine": 3})");
    // From here "Physics/ice" resolves to resources/Physics/ice.physicmat.json below this
    // directory.
    Resources::SetAssetDirectory(dir.str());
  }
  GameObject* Find(const char* path) { return SceneManager::GetActiveScene()->Find(path); }
  TempDir dir;
};

// One object carries a body and five colliders, so the test also covers how several shapes share a
// Rigidbody.
TEST_F(PhysicsDataTest, SceneFileSetsEveryComponentField) {
  LoadScene(R"({"objects": [
    {"name": "Coin", "components": [
      {"type": "Rigidbody", "mass": 250, "drag": 0.5, "angularDrag": 2, "useGravity": false,
       "isKinematic": true, "interpolation": "Interpolate",
       "collisionDetectionMode": "ContinuousSpeculative"},
      {"type": "CylinderCollider", "radius": 2.4, "height": 0.6, "center": [0, 0.1, 0],
       "sharedMaterial": "Physics/ice"},
      {"type": "BoxCollider", "size": [2, 1, 2], "isTrigger": true},
      {"type": "SphereCollider", "radius": 0.7, "enabled": false},
      {"type": "CapsuleCollider", "radius": 0.3, "height": 1.5, "direction": 2},
      {"type": "MeshCollider", "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]]}]}]})");
  GameObject* coin = Find("Coin");
  // Asserted rather than expected, since the lines below dereference it.
  ASSERT_NE(coin, nullptr);
  auto* rb = coin->GetComponent<Rigidbody>();
  EXPECT_EQ(rb->mass, 250.0f);
  EXPECT_EQ(rb->drag, 0.5f);
  EXPECT_EQ(rb->angularDrag, 2.0f);
  EXPECT_FALSE(rb->useGravity);
  EXPECT_TRUE(rb->isKinematic);
  EXPECT_EQ(rb->interpolation, RigidbodyInterpolation::Interpolate);
  EXPECT_EQ(rb->collisionDetectionMode, CollisionDetectionMode::ContinuousSpeculative);
  auto* cyl = coin->GetComponent<CylinderCollider>();
  EXPECT_EQ(cyl->radius, 2.4f);
  EXPECT_EQ(cyl->height, 0.6f);
  EXPECT_EQ(cyl->center, Vector3(0, 0.1f, 0));
  ASSERT_TRUE(cyl->sharedMaterial);
  EXPECT_EQ(cyl->sharedMaterial->dynamicFriction, 0.05f);
  EXPECT_EQ(cyl->sharedMaterial->staticFriction, 0.1f);
  EXPECT_EQ(cyl->sharedMaterial->bounciness, 0.25f);
  EXPECT_EQ(cyl->sharedMaterial->frictionCombine, PhysicsMaterialCombine::Minimum);
  EXPECT_EQ(cyl->sharedMaterial->bounceCombine, PhysicsMaterialCombine::Maximum);
  EXPECT_TRUE(coin->GetComponent<BoxCollider>()->isTrigger);
  EXPECT_EQ(coin->GetComponent<BoxCollider>()->size, Vector3(2, 1, 2));
  // The disabled sphere is still created with its component but must stay out of the physics
  // world.
  EXPECT_FALSE(coin->GetComponent<SphereCollider>()->inWorld());
  EXPECT_EQ(coin->GetComponent<CapsuleCollider>()->direction, 2);
  EXPECT_EQ(coin->GetComponent<MeshCollider>()->points.size(), 4u);
  // The disabled sphere is skipped; the other four colliders must all have found the one body on
  // their object.
  for (Collider* c : coin->GetComponents<Collider>()) {
    if (c->enabled) {
      EXPECT_EQ(c->attachedRigidbody(), rb) << c->TypeName();
    }
  }
}

// The scene states its world's tuning; the helper threads are the device's (a browser page
// without threads, a phone saving battery), and a scene waking no longer starts them again.
TEST_F(PhysicsDataTest, ASceneTunesItsWorldButLeavesTheHelperThreadsAsSet) {
  // Starts from the current settings and changes two fields, so the rest go back as they were.
  PhysicsSettings device = Physics::settings();
  device.contactThreads = 0;
  device.awakeBodiesPerHelper = 7;
  Physics::SetSettings(device);
  LoadScene(R"({"objects": [{"name": "Physics", "components": [
    {"type": "PhysicsScene", "gravity": [0, -100, 0], "solverIterations": 6}]}]})");
  EXPECT_EQ(Physics::settings().solverIterations, 6);
  EXPECT_EQ(Physics::gravity, Vector3(0, -100, 0));
  // The scene text mentions neither of these two, so loading it must leave 0 and 7 in place.
  EXPECT_EQ(Physics::settings().contactThreads, 0);
  EXPECT_EQ(Physics::settings().awakeBodiesPerHelper, 7);
}

TEST_F(PhysicsDataTest, BadMaterialAndShapeValuesAreNamed) {
  AllowProblems();
  dir.Write("resources/Physics/bad.physicmat.json",
            R"({"bounciness": 3, "frictionCombine": "Sometimes", "grip": 1})");
  // Bad entries do not fail the load: the material still arrives, and each bad key is reported by
  // itself.
  auto bad = Resources::Load<PhysicsMaterial>("Physics/bad");
  ASSERT_NE(bad, nullptr);
  // The 3 is refused, not clamped, which would have given 1.
  EXPECT_EQ(bad->bounciness, 0.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "/bounciness: must be between 0 and 1"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "unknown enum value \"Sometimes\""));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "/grip: unknown key"));

  GameObject* go = GameObject::Create("Hull");
  // Added without points, it has too few for a hull, so it must warn and stay out of the world.
  go->AddComponent<MeshCollider>();
  EXPECT_FALSE(go->GetComponent<MeshCollider>()->inWorld());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "MeshCollider on \"Hull\": points needs at least 4"));
  GameObject::Create("Weightless")->AddComponent<Rigidbody>()->mass = 0;
  // The mass is zeroed only after the component was added, so a step is run before the warning is
  // looked for.
  Steps(1);
  EXPECT_TRUE(
      log.Contains(LogLevel::Warning, "Rigidbody on \"Weightless\": mass must be positive"));
}

// Peak height goes with the square of the bounciness: from 2 units, Average gives 0.4 * 0.4 * 2 =
// 0.32 and Maximum 0.8 * 0.8 * 2 = 1.28, both well inside their ranges. Multiply gives 0.8 * 0 = 0
// and so shares Minimum's range.
TEST_F(PhysicsTest, CombineRulesDecideTheBounce) {
  struct Case {
    PhysicsMaterialCombine rule;
    float minPeak, maxPeak;  // after dropping from 2 units onto the floor
  };
  // Ball bounciness 0.8 against the floor's 0: Average 0.4 (peak ~0.16 of the drop),
  // Minimum none, Maximum 0.8 (~0.64 of the drop).
  const Case cases[] = {{PhysicsMaterialCombine::Average, 0.15f, 0.6f},
                        {PhysicsMaterialCombine::Minimum, 0.0f, 0.05f},
                        {PhysicsMaterialCombine::Multiply, 0.0f, 0.05f},
                        {PhysicsMaterialCombine::Maximum, 0.9f, 1.9f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.rule));
    BoxCollider* floor = Floor();
    Rigidbody* ball = Ball("Ball", {0, 2.5f, 0});
    // A new material for each case, so no rule carries over from the one before.
    auto material = std::make_shared<PhysicsMaterial>();
    material->bounciness = 0.8f;
    material->bounceCombine = c.rule;
    ball->GetComponent<SphereCollider>()->sharedMaterial.asset = material;
    float peak = 0;
    bool landed = false;
    for (int i = 0; i < 120; ++i) {
      Steps(1);
      // Height of the ball's underside above the floor, its radius being 0.5; it starts at 2.
      const float lift = ball->transform()->position().y - 0.5f;
      // Stays true once set. Without it the starting height of 2 would count as the peak. The
      // landing sample itself may be just under 0.05, which is why the cases without bounce allow
      // that much.
      landed = landed || lift < 0.05f;
      if (landed) peak = std::max(peak, lift);
    }
    EXPECT_TRUE(landed);
    EXPECT_GE(peak, c.minPeak);
    EXPECT_LE(peak, c.maxPeak);
    // Both go before the next case, which adds its own floor and ball to the same scene.
    Object::DestroyImmediate(ball->gameObject());
    Object::DestroyImmediate(floor->gameObject());
  }
  // When the two materials name different rules, one rule wins for the pair: Multiply over
  // Average, 0.2 * 0.6 = 0.12, and below Maximum over Minimum, 0.6.
  EXPECT_FLOAT_EQ(PhysicsMaterial::Combine(0.2f, PhysicsMaterialCombine::Average, 0.6f,
                                           PhysicsMaterialCombine::Multiply),
                  0.12f);
  EXPECT_FLOAT_EQ(PhysicsMaterial::Combine(0.2f, PhysicsMaterialCombine::Maximum, 0.6f,
                                           PhysicsMaterialCombine::Minimum),
                  0.6f);
}

TEST_F(PhysicsTest, LossyScaleIsBakedIntoShapes) {
  GameObject* parent = GameObject::Create("Parent");
  parent->transform()->SetLocalScale({2, 3, 2});
  GameObject* child = GameObject::Create("Box", parent->transform());
  child->transform()->SetLocalPosition({1, 0, 0});
  auto* box = child->AddComponent<BoxCollider>();
  box->center = {0, 1, 0};
  // Read without a step in between, so the centre set after adding the collider must already show.
  // The child's x of 1 doubles to 2, and the collider's centre of 1 in y triples to 3.
  const Bounds b = box->bounds();
  EXPECT_NEAR(b.center.x, 2.0f, 1e-4f);
  EXPECT_NEAR(b.center.y, 3.0f, 1e-4f);
  EXPECT_NEAR(b.size().x, 2.0f, 1e-3f);
  EXPECT_NEAR(b.size().y, 3.0f, 1e-3f);
  GameObject* coin = GameObject::Create("Coin", parent->transform());
  auto* cyl = coin->AddComponent<CylinderCollider>();
  cyl->radius = 1;
  cyl->height = 0.2f;
  // The radius of 1 gives a diameter of 2, doubled by the parent to 4; the height of 0.2 triples
  // to 0.6.
  EXPECT_NEAR(cyl->bounds().size().x, 4.0f, 1e-3f);
  EXPECT_NEAR(cyl->bounds().size().y, 0.6f, 1e-3f);
}

}  // namespace
