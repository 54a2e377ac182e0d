// The level stage in the real game scene: loading a level resource with its fallback, what a
// loaded level wires up (catch zones, start coins, things, camera), and the hand that follows
// the aim and drops coins.

#include <string>

#include "core/SessionData.h"
#include "level/CoinsInstance.h"
#include "level/GameLevel.h"
#include "level/ItemPos.h"
#include "level/LevelInfo.h"
#include "level/PusherMove.h"
#include "level/RoomThing.h"
#include "platform/anim/Animator.h"
#include "platform/camera/CameraTargetGroup.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "save/DataCurrency.h"
#include "save/DataUser.h"
#include "support/GameFixture.h"
#include "view/CameraFollow.h"

namespace {

// Boots the real game for each test and drives the level stage through its singletons. Load puts
// the room, thing and level type into shared user and session data, readies the coins and steps
// frames until the stage calls back. The tests of the hand and the pusher use StartLevel instead,
// then feed aims in and read the outcome from the dropped coins, the hand's animator state and the
// pusher. The accessors look the singletons up on each call, so they are of use only once SetUp
// has booted the scene.
class LevelStage : public GameFixture {
 protected:
  void SetUp() override { Boot(); }
  GameLevel& stage() { return *GameLevel::Instance; }
  CoinsInstance& coins() { return *CoinsInstance::Instance; }
  SessionData& session() { return *SessionData::data; }
  DataUser& user() { return *DataUser::data; }
  void SetPurse(int count) {
    // The count goes to the coin the user has selected at this moment; a selection changed
    // afterwards would leave it on the old coin.
    DataCurrency::data->coins.At(user().coin_type, user().coin_id) = count;
  }
  // Loads Levels/room<room>/lvl<thing> straight through the stage; true once it called back
  // that the level is in place (`failed` counts its calls that none could be loaded).
  bool Load(int room, int thing) {
    user().cur_room = room;
    session().CurThing = thing;
    session().LevelType = SessionData::LvlType::simple;
    // Comes before the load, because a loaded level puts its start coins down; the repeated loads
    // below expect `placed` to hold the newest level's coins alone.
    coins().PrepareCoins();
    bool loaded = false;
    stage().LoadGameLevel([&loaded] { loaded = true; }, [this] { ++failed; });
    // Steps at most ten frames and ends early at either callback. `failed` is not reset here, so
    // once a load has failed in a test, a further Load would step no frames.
    for (int i = 0; i < 10 && !loaded && failed == 0; ++i)
      Step();
    return loaded;
  }
  // Starts at zero in each test, since gtest builds a new fixture object for every one.
  int failed = 0;
  std::string HandState() { return stage().anim_hand->GetCurrentStateName(0); }
};

TEST_F(LevelStage, LoadedLevelPicksItsCatchesPlacesItsCoinsAndWiresItsThings) {
  const struct {
    // catchId is the index in Catches of the one zone that should be active, not a count.
    int thing, catchId, startCoins, things;
  } cases[] = {{0, 2, 168, 1}, {8, 3, 174, 1}, {3, 2, 171, 1}, {1, 2, 162, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.thing);
    ASSERT_TRUE(Load(0, c.thing));
    ASSERT_EQ(stage().Catches.size(), 4u);
    // Exactly one of the four zones may be on: for thing 8 that is index 3, and indexes 0 to 2
    // must be off.
    for (size_t i = 0; i < stage().Catches.size(); ++i)
      EXPECT_EQ(stage().Catches[i]->activeSelf(), static_cast<int>(i) == c.catchId) << i;
    EXPECT_EQ(session().ThingsTotal, c.things);
    ASSERT_EQ(stage().things.size(), static_cast<size_t>(c.things));
    for (const auto& thing : stage().things) {
      EXPECT_TRUE(thing->isPhysic);
      EXPECT_TRUE(thing->rb);
    }
    ASSERT_EQ(coins().placed.size(), static_cast<size_t>(c.startCoins));
    // Coins and markers are paired by index, so the placing order matters as well as the
    // positions.
    for (size_t i = 0; i < coins().placed.size(); ++i) {
      const Vector3 marker = stage().coinPoses[i]->thisTransform->position();
      EXPECT_EQ(coins().placed[i].position, marker);
      EXPECT_EQ(coins().placed[i].type, 0);
      EXPECT_EQ(coins().placed[i].id, 0);
    }
    // The previous level is gone: one level instance under the stage.
    int levels = 0;
    // Only direct children carrying a LevelInfo count as levels. From the second case on, a level
    // left over from the case before would make this 2.
    for (int i = 0; i < stage().transform()->childCount(); ++i) {
      if (stage().transform()->GetChild(i)->gameObject()->GetComponent<LevelInfo>()) ++levels;
    }
    EXPECT_EQ(levels, 1);
    EXPECT_TRUE(stage().obj_cup->activeSelf());
    EXPECT_EQ(HandState(), "hold_cup");
  }
}

TEST_F(LevelStage, CameraWeighsTheStageAndTheThingsByScreenKind) {
  const struct {
    bool tablet;
    // `stage` is the weight of the second stage target alone, `thing` that of each thing.
    float stage, thing;
  } cases[] = {{true, 1.2f, 1.35f}, {false, 1.1f, 1.1f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tablet);
    // Set before loading, because the targets read below are the ones built by the load.
    session().isTabScreen = c.tablet;
    ASSERT_TRUE(Load(0, 1));
    const CameraFollow& camera = *CameraFollow::Instance;
    EXPECT_EQ(camera.transform()->position(), stage().transform()->position());
    const auto& targets = camera.targetGroup->targets;
    const size_t stageTargets = stage().gameTargets.size();
    ASSERT_EQ(stageTargets, 2u);
    // Level 1 of room 0 has three things, so 2 + 3 = 5 targets. Without the clearing, the second
    // case would find 10.
    ASSERT_EQ(targets.size(), stageTargets + 3);  // the list was cleared first
    for (size_t i = 0; i < stageTargets; ++i) {
      EXPECT_EQ(targets[i].target, stage().gameTargets[i].get());
      EXPECT_FLOAT_EQ(targets[i].radius, 24.0f);
      EXPECT_FLOAT_EQ(targets[i].weight, i == 1 ? c.stage : 1.0f);
    }
    for (size_t i = 0; i < 3; ++i) {
      const auto& t = targets[stageTargets + i];
      EXPECT_EQ(t.target, stage().things[i]->transform());
      EXPECT_FLOAT_EQ(t.radius, 20.0f);
      EXPECT_FLOAT_EQ(t.weight, c.thing);
    }
  }
}

TEST_F(LevelStage, MissingLevelFallsBackToTheRoomsFirstLevel) {
  AllowProblems();
  ASSERT_TRUE(Load(0, 99));
  EXPECT_TRUE(
      log.Contains(LogLevel::Warning, "Game level failed to load. Path: Levels/room0/lvl99"));
  EXPECT_EQ(stage().loadPath, "Levels/room0/lvl0");
  EXPECT_EQ(stage().obj_lvl->name, "lvl0");
  EXPECT_EQ(session().ThingsTotal, 1);
}

TEST_F(LevelStage, MissingFirstLevelStopsWithAnErrorNamingBothPathsAndSaysSoOnce) {
  AllowProblems();
  // Room 5 has neither the level asked for nor a lvl0 to fall back to, so both attempts fail: two
  // warnings, then one error.
  EXPECT_FALSE(Load(5, 9));
  // The extra frames give a repeated attempt or a second callback time to show up in the counts
  // below.
  Step(30);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Game level failed to load. Path: "), 2u);
  EXPECT_EQ(log.Count(LogLevel::Error, "Levels/room5/lvl9 and Levels/room5/lvl0"), 1u);
  EXPECT_FALSE(stage().obj_lvl);
  EXPECT_EQ(failed, 1) << "the caller hears that no level came";
}

TEST_F(LevelStage, HandDropsAtTheClampedAimAndGlidesThere) {
  StartLevel();
  // The hand follows an aim only while the purse holds coins, so the drops need some to spend.
  SetPurse(10);
  // The animated model is drawn, with the cup it holds: the player sees where coins fall from.
  for (GameObject* drawn : {stage().anim_hand->gameObject(), stage().obj_cup.get()}) {
    const auto* model = drawn->GetComponent<MeshRenderer>();
    ASSERT_NE(model, nullptr) << drawn->name;
    EXPECT_TRUE(model->enabled && drawn->activeInHierarchy()) << drawn->name;
    EXPECT_NE(model->drawMesh(), nullptr) << drawn->name;
  }
  Transform& model = *stage().anim_hand->transform();
  // Taken before the hand moves; only y and z are used, as a drop changes x alone.
  const Vector3 hand = stage().coinInstanceTransform->position();
  // The aim is held within 23.5 to either side: 30 becomes 23.5, -100 becomes -23.5, and 5 passes
  // unchanged.
  const struct { float aim, x; } cases[] = {{30, 23.5f}, {-100, -23.5f}, {5, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.aim);
    stage().UpdateInput(c.aim);
    stage().SetInput();
    ASSERT_FALSE(coins().put.empty());
    // No frame has been stepped since the aim was set, so the coin falls at the target at once,
    // while the hand itself gets there during the frames below.
    EXPECT_EQ(coins().put.back(), Vector3(c.x, hand.y, hand.z));
    Step(60);
    EXPECT_NEAR(stage().coinInstanceTransform->position().x, c.x, 0.01f);
    EXPECT_TRUE(stage().isInput);
    EXPECT_EQ(HandState(), "drop_cup");
    EXPECT_GT(model.localEulerAngles().z, 30.0f) << "the cup tips while dropping";
  }
  stage().StopInput();
  Step(30);
  EXPECT_FALSE(stage().isInput);
  EXPECT_EQ(HandState(), "hold_cup");
  EXPECT_NEAR(model.localEulerAngles().z, 0.0f, 1.0f) << "upright at rest";
}

TEST_F(LevelStage, ReleasingOutsideDropModeChangesNothing) {
  StartLevel();
  Step(20);
  // Progress through the hold clip is the witness: a restart would throw it back towards zero,
  // while an undisturbed clip moves past this value.
  const float held = stage().anim_hand->GetCurrentAnimatorStateInfo(0).normalizedTime;
  ASSERT_GT(held, 0.0f);
  stage().StopInput();
  Step();
  EXPECT_FALSE(stage().isInput);
  EXPECT_EQ(HandState(), "hold_cup");
  // Not restarted by a stray hold trigger.
  EXPECT_GT(stage().anim_hand->GetCurrentAnimatorStateInfo(0).normalizedTime, held);
}

TEST_F(LevelStage, AimWithAnEmptyPurseLeavesTheHandAtHold) {
  StartLevel();
  SetPurse(0);
  stage().UpdateInput(12);
  Step(30);
  EXPECT_FALSE(stage().isInput);
  // The aim of 12 is refused before it becomes a target, so the hand has nowhere to glide even
  // after 30 frames.
  EXPECT_FLOAT_EQ(stage().tarMoveX, 0.0f);
  EXPECT_NEAR(stage().coinInstanceTransform->position().x, 0.0f, 1e-4f);
  EXPECT_EQ(HandState(), "hold_cup");
}

TEST_F(LevelStage, BeginRunsThePusherAndPauseFreezesPlateAndThings) {
  StartLevel();
  ASSERT_TRUE(stage().pusher);
  EXPECT_TRUE(stage().pusher->enabled);
  Step(10);
  EXPECT_GT(stage().pusher->cur_pos, 0.0f);
  stage().Pause();
  EXPECT_FALSE(stage().pusher->enabled);
  for (const auto& thing : stage().things) {
    ASSERT_TRUE(thing->rb);
    // A kinematic body does not answer to forces or gravity, which is what keeps the things still
    // during the pause.
    EXPECT_TRUE(thing->rb->isKinematic);
  }
}

}  // namespace
