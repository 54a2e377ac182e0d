// Pooled effects: rings that reuse their oldest instance and create nothing, the emission rate
// a mesh shape gets, stopping with and without clearing, break effects, and the two callers:
// the water splash and a room thing's glow.

#include <glm/geometric.hpp>

#include "level/RoomThing.h"
#include "level/WaterSplash.h"
#include "look/ParticleItem.h"
#include "look/ParticleManager.h"
#include "platform/assets/SceneManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "support/EngineFixture.h"

namespace {

// The game's effects, three instances each.
constexpr const char* kScene = R"({ "objects": [ { "name": "ParticleManager", "components": [
  { "type": "ParticleManager",
    "objs": [ "Effects/gem_sparkle", "Effects/catch_burst", "Effects/dust_puff",
              "Effects/coin_glint", "Effects/ring", "Effects/water_splash" ],
    "maxCount": 3, "objs_break": "Effects/break", "breakMaxCount": 2,
    "obj_folder": "Effects/folder", "obj_thing_highlight": "Effects/thing_highlight" } ] } ] })";

// Exercises the effect pools in a scene that holds only the manager. The constructor loads that
// scene, which fills six rings of three and a break ring of two; a play request then takes the
// ring's next instance and moves its index on, wrapping at the end. Item behaviour is tested on
// separately built items, and the last two tests reach the manager through a water volume and a
// room thing. Counting the items in the scene before and after shows whether a play created
// anything.
class ParticleManagerTest : public EngineFixture {
 protected:
  ParticleManagerTest() {
    LoadScene(kScene);
    manager = ParticleManager::Instance.get();
  }

  static int ItemsInScene() {
    int n = 0;
    // Walks from every root and passes true to take in inactive objects, so an instance that is
    // switched off is counted as well.
    for (Transform* root : SceneManager::GetActiveScene()->roots())
      n += static_cast<int>(root->gameObject()->GetComponentsInChildren<ParticleItem>(true).size());
    return n;
  }

  // An item around a plain system whose particles live one second.
  static ParticleItem* MakeItem() {
    GameObject* obj = GameObject::Create("Item");
    // Kept inactive while it is assembled, so the system's settings and the item are complete
    // before activation wakes them.
    obj->SetActive(false);
    auto* system = obj->AddComponent<ParticleSystem>();
    system->main.playOnAwake = false;
    system->main.startLifetime = 1;
    system->main.startSpeed = 0;
    // With no steady emission, only the count handed to Play makes particles, and the tests can
    // expect exact numbers.
    system->emission.rateOverTime = 0;
    auto* item = obj->AddComponent<ParticleItem>();
    obj->SetActive(true);
    return item;
  }

  static std::shared_ptr<Mesh> BoxMesh(const Vector3& size) {
    auto mesh = std::make_shared<Mesh>();
    // Three corners are enough to span the whole box: size (1, 2, 2) gives (-0.5, -1, -1), (0.5,
    // -1, -1) and (-0.5, 1, 1), whose bounds measure 1 by 2 by 2.
    mesh->vertices = {-size * 0.5f, Vector3(size.x, -size.y, -size.z) * 0.5f,
                      Vector3(-size.x, size.y, size.z) * 0.5f};
    mesh->submeshes = {{0, 1, 2}};
    // The vertices were written directly, so the bounds have to be brought up to date before
    // anything reads the mesh's size.
    mesh->RecalculateBounds();
    return mesh;
  }

  ParticleManager* manager = nullptr;
};

TEST_F(ParticleManagerTest, RingsAreFilledOnceAtStartUp) {
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->prts.size(), 6u);
  for (const auto& ring : manager->prts) {
    ASSERT_EQ(ring.size(), 3u);
    EXPECT_NE(ring[0]->prt, nullptr);
    EXPECT_FALSE(ring[0]->prt->isPlaying()) << "effects wait to be asked";
  }
  EXPECT_EQ(manager->prts_break.size(), 2u);
  // One index per ring, naming the instance that the next play will take.
  EXPECT_EQ(manager->ids, std::vector<int>(6, 0));
  EXPECT_EQ(ItemsInScene(), 6 * 3 + 2);
  // Each ring in a container of its own under the manager.
  EXPECT_EQ(manager->transform()->childCount(), 7);
}

TEST_F(ParticleManagerTest, TheFourthSplashOfAThreeRingRestartsTheFirstAndCreatesNothing) {
  const int items = ItemsInScene();
  const auto& ring = manager->prts[WaterSplash::kSplashEffect];
  // The three plays stand at x = 0, 10 and 20, so each instance can be told apart by its position
  // later.
  for (int i = 0; i < 3; ++i) {
    manager->PlayParticle({10.0f * i, 0, 0}, WaterSplash::kSplashEffect);
    Step(3);
  }
  ASSERT_GT(ring[0]->prt->particleCount(), 0);
  EXPECT_EQ(manager->ids[WaterSplash::kSplashEffect], 0) << "wrapped";

  manager->PlayParticle({0, 0, 99}, WaterSplash::kSplashEffect);
  EXPECT_EQ(ring[0]->thisTransform->position(), Vector3(0, 0, 99));
  EXPECT_EQ(ring[0]->prt->particleCount(), 0) << "the restart cleared the old splash";
  EXPECT_TRUE(ring[0]->prt->isPlaying());
  EXPECT_EQ(ring[1]->thisTransform->position(), Vector3(10, 0, 0)) << "the others untouched";
  EXPECT_EQ(manager->ids[WaterSplash::kSplashEffect], 1);
  // The restart leaves the system empty until time passes; one frame brings the new splash's first
  // particles.
  Step(1);
  EXPECT_GT(ring[0]->prt->particleCount(), 0);
  EXPECT_EQ(ItemsInScene(), items);
}

TEST_F(ParticleManagerTest, AMeshShapeEmitsMoreTheLargerTheMesh) {
  // The boxes have diagonals of 0, 3, 10 and 5. The rates fit 5 plus 15 per unit of diagonal, held
  // at 80: 5 + 15 * 3 = 50, and a diagonal of 5 already reaches the ceiling that 10 shares.
  const struct {
    Vector3 size;
    float rate;
  } cases[] = {{{0, 0, 0}, 5}, {{1, 2, 2}, 50}, {{0, 6, 8}, 80}, {{5, 0, 0}, 80}};
  ParticleItem* item = MakeItem();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    const auto mesh = BoxMesh(c.size);
    // The same item takes every mesh in turn, so each call must replace the earlier rate rather
    // than add to it.
    item->SetShape(mesh);
    EXPECT_FLOAT_EQ(item->prt->emission.rateOverTime.constantMax, c.rate);
    EXPECT_EQ(item->prt->shape.shapeType, ParticleSystemShapeType::Mesh);
    EXPECT_EQ(item->prt->shape.mesh.get(), mesh.get());
  }
}

TEST_F(ParticleManagerTest, StopWithClearEndsAtOnceWithoutItLetsParticlesFinish) {
  ParticleItem* fading = MakeItem();
  ParticleItem* cleared = MakeItem();
  for (ParticleItem* item : {fading, cleared}) {
    item->Play(10);
    Step(1);
    ASSERT_EQ(item->prt->particleCount(), 10);
  }
  fading->Stop(false);
  cleared->Stop(true);
  EXPECT_EQ(cleared->prt->particleCount(), 0);
  EXPECT_EQ(fading->prt->particleCount(), 10);
  // This makes 31 frames since Play, within the particles' lifetime; the 31 after the next check
  // carry them past its end.
  Step(30);
  EXPECT_EQ(fading->prt->particleCount(), 10) << "still living out their second";
  Step(31);
  EXPECT_EQ(fading->prt->particleCount(), 0);
}

TEST_F(ParticleManagerTest, PlayBreakShapesPlacesAndDrawsTheNextBreakInstance) {
  const auto mesh = BoxMesh({2, 2, 2});
  auto material = std::make_shared<Material>();
  const Quaternion turn = Math::Euler({0, 45, 0});
  manager->PlayBreak({1, 2, 3}, turn, material, mesh);
  ParticleItem* item = manager->prts_break[0].get();
  EXPECT_EQ(item->thisTransform->position(), Vector3(1, 2, 3));
  // For unit quaternions a dot product of 1 means the same rotation, which allows for rounding
  // better than comparing components.
  EXPECT_NEAR(glm::dot(item->thisTransform->rotation(), turn), 1.0f, 1e-5f);
  EXPECT_EQ(item->prt->shape.mesh.get(), mesh.get());
  EXPECT_EQ(item->prt_rend->sharedMaterial(), material.get());
  EXPECT_TRUE(item->prt->isPlaying());
  EXPECT_EQ(manager->id_break, 1);
  // The break ring holds two, so the second play brings the index from 1 back to 0.
  manager->PlayBreak({}, turn, material, mesh);
  EXPECT_EQ(manager->id_break, 0);
}

TEST_F(ParticleManagerTest, AnUnknownEffectIsReportedAndPlaysNothing) {
  AllowProblems();
  // Six effects have indexes 0 to 5, so 6 is the first past the end and -1 lies just before the
  // start.
  manager->PlayParticle({0, 0, 0}, 6);
  manager->PlayParticle({0, 0, 0}, -1);
  EXPECT_NE(log.Problems().find("effect 6"), std::string::npos) << log.Problems();
  EXPECT_NE(log.Problems().find("effect -1"), std::string::npos);
}

TEST_F(ParticleManagerTest, ABodyFallingIntoWaterSplashesWhereItEntered) {
  GameObject* water = GameObject::Create("Water");
  auto* volume = water->AddComponent<BoxCollider>();
  // As a trigger the volume lets the stone sink in and reports the contact, where a solid box
  // would stop it at the surface.
  volume->isTrigger = true;
  volume->size = {40, 2, 40};
  auto* splash = water->AddComponent<WaterSplash>();
  GameObject* stone = GameObject::Create("Stone");
  // The water's top is at y = 1 and the stone's underside starts at 3.5, so it falls 2.5 units
  // before it touches.
  stone->transform()->SetPosition({3, 4, -2});
  stone->AddComponent<BoxCollider>()->size = {1, 1, 1};
  stone->AddComponent<Rigidbody>();
  const auto& ring = manager->prts[WaterSplash::kSplashEffect];
  // Stops at the first frame with a splash; the limit of 120 keeps a missing splash from looping
  // forever.
  for (int i = 0; i < 120 && !ring[0]->prt->isPlaying(); ++i)
    Step(1);
  ASSERT_TRUE(ring[0]->prt->isPlaying());
  EXPECT_EQ(ring[0]->thisTransform->position(), splash->splash_pos);
  EXPECT_NEAR(splash->splash_pos.x, 3, 1e-3f);
}

TEST_F(ParticleManagerTest, AThingInPlayGlowsFromItsMeshAndTheGlowFadesWhenItIsHidden) {
  GameObject* obj = GameObject::Create("Thing");
  obj->AddComponent<BoxCollider>()->size = {4, 4, 4};
  // The mesh must be there before AddPhysics, as the glow takes its shape from it. Its size
  // differs from the collider's, so the rate of 50 below, the one for a diagonal of 3, can only
  // come from the mesh.
  obj->AddComponent<MeshFilter>()->sharedMesh.asset = BoxMesh({1, 2, 2});
  auto* thing = obj->AddComponent<RoomThing>();
  thing->AddPhysics();
  thing->AddPhysics();
  EXPECT_EQ(obj->GetComponentsInChildren<ParticleItem>().size(), 1u) << "one glow only";
  ParticleItem* glow = thing->prt_highlight.get();
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->transform()->parent(), obj->transform());
  EXPECT_FLOAT_EQ(glow->prt->emission.rateOverTime.constantMax, 50);
  Step(30);
  // No frame is stepped between this reading and the last check, so any drop in the count would
  // mean that hiding cleared the particles.
  const int live = glow->prt->particleCount();
  EXPECT_GT(live, 0);
  thing->Visibility(false);
  EXPECT_FALSE(glow->prt->isPlaying());
  EXPECT_EQ(glow->prt->particleCount(), live) << "left to fade out";
}

}  // namespace
