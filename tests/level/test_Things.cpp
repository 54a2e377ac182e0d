// Room things and the catch and lose zones: what AddPhysics makes of a thing, counting a thing
// once whatever zones it meets, settling the level with the last thing, and things dropped
// into the game scene's zones under real physics.

#include <memory>
#include <vector>

#include "core/IngameLogic.h"
#include "core/SessionData.h"
#include "level/GameLevel.h"
#include "level/OverlayMaterial.h"
#include "level/RoomThing.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "support/EngineFixture.h"
#include "support/GameFixture.h"

namespace {

// Records whether the level was already settled when the thing switched it off.
class ProbeCollider : public BoxCollider {
 public:
  // Tells whether the collider was switched off at all; without it a false settledFirst could also
  // mean that OnDisable never ran.
  bool disabled = false;
  bool settledFirst = false;
  void OnDisable() override {
    disabled = true;
    // Sampled at the moment of disabling, since afterwards the level is settled whichever came
    // first. Without an IngameLogic the answer is false.
    settledFirst = IngameLogic::Instance && IngameLogic::Instance->isFinished;
    BoxCollider::OnDisable();
  }
};

using ThingPhysics = EngineFixture;

// A thing whose model is a box of `size` with a collider half as big: the model weighs it.
RoomThing* MakeThing(const Vector3& size, const Vector3& position = {0, 0, 0}) {
  GameObject* obj = GameObject::Create("Thing");
  obj->transform()->SetPosition(position);
  // Half the model's size, so a mass taken from the collider would differ from one taken from the
  // mesh.
  obj->AddComponent<BoxCollider>()->size = size * 0.5f;
  auto model = std::make_shared<Mesh>();
  // Two opposite corners are enough for the bounds: a size of 10, 5, 5 gives corners at -5, -2.5,
  // -2.5 and 5, 2.5, 2.5.
  model->vertices = {-size * 0.5f, size * 0.5f};
  model->RecalculateBounds();
  obj->AddComponent<MeshFilter>()->sharedMesh.asset = model;
  obj->AddComponent<MeshRenderer>();
  // Added last, when the collider, mesh and renderer are already on the object. The body is left
  // to the caller, who decides whether to call AddPhysics.
  return obj->AddComponent<RoomThing>();
}

// The small cube gets the lower limit of 250 and the large one the upper limit of 2500; the 10 by
// 5 by 5 box falls between them at 450.
TEST_F(ThingPhysics, MassFollowsTheThingsSizeWithinItsLimits) {
  const struct {
    Vector3 size;
    float mass;
  } cases[] = {{{2, 2, 2}, 250}, {{20, 20, 20}, 2500}, {{10, 5, 5}, 450}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mass);
    RoomThing* thing = MakeThing(c.size);
    thing->AddPhysics();
    ASSERT_TRUE(thing->rb);
    EXPECT_FLOAT_EQ(thing->rb->mass, c.mass);
    EXPECT_FLOAT_EQ(thing->rb->drag, 0.1f);
    EXPECT_FLOAT_EQ(thing->rb->angularDrag, 0.05f);
    EXPECT_FALSE(thing->rb->isKinematic);
    EXPECT_EQ(thing->rb->interpolation, RigidbodyInterpolation::Interpolate);
    EXPECT_EQ(thing->rb->collisionDetectionMode, CollisionDetectionMode::ContinuousSpeculative);
  }
}

// The thing has three colliders: its own, one on an active child and one on an inactive child. The
// inactive one is left out, so two are collected, and the second call adds neither a body nor
// further entries.
TEST_F(ThingPhysics, AddPhysicsTwiceMakesOneBodyOverEveryActiveColliderOfTheThing) {
  RoomThing* thing = MakeThing({4, 4, 4});
  GameObject* part = GameObject::Create("Part", thing->transform());
  part->AddComponent<BoxCollider>();
  GameObject* off = GameObject::Create("Off", thing->transform());
  off->AddComponent<BoxCollider>();
  off->SetActive(false);
  thing->AddPhysics();
  thing->AddPhysics();
  EXPECT_TRUE(thing->isPhysic);
  EXPECT_EQ(thing->GetComponents<Rigidbody>().size(), 1u);
  EXPECT_EQ(thing->cols.size(), 2u);
  EXPECT_EQ(part->GetComponent<BoxCollider>()->attachedRigidbody(), thing->rb.get());
}

// AddPhysics is not called here, so there is no body, and Pause must cope with that without making
// one. Hiding such a thing turns off its renderer but leaves its collider on.
TEST_F(ThingPhysics, AStaticThingOnlyShowsAndHides) {
  RoomThing* thing = MakeThing({4, 4, 4});
  thing->Pause();
  thing->Visibility(false);
  EXPECT_FALSE(thing->rend->enabled);
  EXPECT_FALSE(thing->rb);
  EXPECT_TRUE(thing->GetComponent<BoxCollider>()->enabled);
}

TEST_F(ThingPhysics, AnOverlayShowsWhileAnyColliderIsInsideItsVolume) {
  GameObject* volume = GameObject::Create("Tray");
  auto* trigger = volume->AddComponent<BoxCollider>();
  trigger->size = {10, 4, 10};
  trigger->isTrigger = true;
  auto initial = std::make_shared<Material>();
  auto lit = std::make_shared<Material>();
  volume->AddComponent<MeshRenderer>()->SetSharedMaterial(initial);
  auto* overlay = volume->AddComponent<OverlayMaterial>();
  overlay->mat_overlay.asset = lit;
  // Looks the material up at each call, so every check sees the current one.
  const auto rendered = [&] { return volume->GetComponent<MeshRenderer>()->sharedMaterial(); };

  std::vector<GameObject*> pieces;
  // Both pieces start well inside the volume, which reaches from -5 to 5 along x.
  for (float x : {-2.0f, 2.0f}) {
    GameObject* piece = GameObject::Create("Piece");
    piece->transform()->SetPosition({x, 0, 0});
    // Without gravity the pieces stay where they are put, so the count changes only when the test
    // moves one.
    piece->AddComponent<Rigidbody>()->useGravity = false;
    piece->AddComponent<BoxCollider>();
    pieces.push_back(piece);
  }
  // Entering and leaving a trigger is noticed by the physics step, so each move needs frames
  // before the count is read.
  Step(2);
  EXPECT_EQ(overlay->count, 2);
  EXPECT_EQ(rendered(), lit.get());
  // One piece leaving takes the count from 2 to 1, which must keep the overlay lit. Only the
  // second departure, down to 0, brings the initial material back.
  pieces[0]->transform()->SetPosition({40, 0, 0});
  Step(2);
  EXPECT_EQ(overlay->count, 1);
  EXPECT_EQ(rendered(), lit.get());
  pieces[1]->transform()->SetPosition({-40, 0, 0});
  Step(2);
  EXPECT_EQ(overlay->count, 0);
  EXPECT_EQ(rendered(), initial.get());
}

class Things : public GameFixture {
 protected:
  void SetUp() override {
    Boot();
    StartLevel();
  }
  SessionData& session() { return *SessionData::data; }
  IngameLogic& logic() { return *IngameLogic::Instance; }
  // Asks the current stage at each call, so it remains right when a test boots the game again.
  std::vector<Ref<RoomThing>>& things() { return GameLevel::Instance->things; }
};

// The first zone a thing meets decides. The catch and the second loss that follow are ignored,
// leaving one lost and none done. As it is the level's only thing, that also settles the level.
TEST_F(Things, LoseThenCatchCountsTheThingOnceAsLost) {
  ASSERT_EQ(things().size(), 1u);
  RoomThing& thing = *things()[0];
  thing.OnNonCatch();
  thing.OnCatch();
  thing.OnNonCatch();
  EXPECT_EQ(session().ThingsLoosed, 1);
  EXPECT_EQ(session().ThingsDone, 0);
  EXPECT_TRUE(logic().isFinished);
  EXPECT_EQ(logic().gameResult, IngameLogic::FinishResult::thing_loosed);
  EXPECT_TRUE(thing.rb->isKinematic);
  // A thing may have no renderer of its own; then there is nothing to hide and the check passes.
  EXPECT_FALSE(thing.rend && thing.rend->enabled);
  EXPECT_FALSE(thing.cols[0]->enabled);
}

TEST_F(Things, TheLastThingSettlesTheLevelBeforeItLeavesPlay) {
  // The level counts one thing; a probe thing caught first is that one.
  ASSERT_EQ(session().ThingsTotal, 1);
  GameObject* obj = GameObject::Create("Probe", GameLevel::Instance->obj_lvl->transform());
  obj->transform()->SetPosition({0, 3, 30});
  // Added before AddPhysics, which collects the thing's colliders; the catch then switches this
  // one off and so triggers the probe.
  auto* probe = obj->AddComponent<ProbeCollider>();
  probe->size = {4, 4, 4};
  RoomThing* thing = obj->AddComponent<RoomThing>();
  thing->AddPhysics();
  // With a total of one, this catch completes the level. The outcome has to be set before the
  // colliders go off, which is the order the probe records.
  thing->OnCatch();
  EXPECT_EQ(session().ThingsDone, 1);
  EXPECT_EQ(logic().gameResult, IngameLogic::FinishResult::win);
  ASSERT_TRUE(probe->disabled);
  EXPECT_TRUE(probe->settledFirst);
  EXPECT_TRUE(thing->rb->isKinematic);
  EXPECT_FALSE(thing->rend && thing->rend->enabled);
}

TEST_F(Things, ALostThingThenTheLastOneCaughtIsAWin) {
  GameObject* obj = GameObject::Create("Second", GameLevel::Instance->obj_lvl->transform());
  obj->AddComponent<BoxCollider>();
  RoomThing* second = obj->AddComponent<RoomThing>();
  second->AddPhysics();
  // The second thing was added after the level had counted its own, so the total is raised by
  // hand. One loss out of two then leaves the level open.
  session().ThingsTotal = 2;
  second->OnNonCatch();
  EXPECT_FALSE(logic().isFinished);
  things()[0]->OnCatch();
  EXPECT_TRUE(logic().isFinished);
  // The outcome follows the thing that settles the level: an earlier loss does not turn a final
  // catch into a defeat.
  EXPECT_EQ(logic().gameResult, IngameLogic::FinishResult::win);
}

TEST_F(Things, AThingDroppedIntoTheScenesZonesIsCountedUnderPhysics) {
  const struct {
    const char* where;
    Vector3 drop;
    int done, loosed;
    IngameLogic::FinishResult result;
  } cases[] = {
      {"catch zone in front", {0, 4, 63}, 1, 0, IngameLogic::FinishResult::win},
      {"off the side", {45, 4, 40}, 0, 1, IngameLogic::FinishResult::thing_loosed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    // A fresh boot for each case, because the counts and the outcome of the first drop would
    // otherwise carry over into the second.
    Boot();
    StartLevel();
    ASSERT_EQ(things().size(), 1u);
    RoomThing& thing = *things()[0];
    ASSERT_TRUE(thing.rb);
    // Only the position is set; the body then falls into a zone by itself, so the zones' triggers
    // do the counting and no handler is called by the test.
    thing.transform()->SetPosition(c.drop);
    // Stops as soon as the level is settled, and after 180 frames at the latest, so a thing that
    // misses every zone fails the checks below rather than looping on.
    for (int i = 0; i < 180 && !logic().isFinished; ++i)
      Step();
    EXPECT_EQ(session().ThingsDone, c.done);
    EXPECT_EQ(session().ThingsLoosed, c.loosed);
    EXPECT_TRUE(logic().isFinished);
    EXPECT_EQ(logic().gameResult, c.result);
  }
}

}  // namespace
