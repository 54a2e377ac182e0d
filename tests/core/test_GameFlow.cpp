// The game's road: menu preparation, level preparation, outcomes and leaving a level.

#include "core/CoreManager.h"
#include "core/IngameLogic.h"
#include "core/SessionData.h"
#include "level/GameLevel.h"
#include "rooms/RoomMain.h"
#include "rooms/RoomManager.h"
#include "save/DataCurrency.h"
#include "save/DataProgress.h"
#include "save/DataUser.h"
#include "support/GameFixture.h"

namespace {

using Result = IngameLogic::FinishResult;

class GameFlow : public GameFixture {
 protected:
  void SetUp() override { Boot(); }
  IngameLogic& logic() { return *IngameLogic::Instance; }
  SessionData& session() { return *SessionData::data; }
  DataUser& user() { return *DataUser::data; }
  DataProgress& progress() { return *DataProgress::data; }
  // Returns a reference into the saved purse, so tests can set a balance directly without starting
  // the on-screen count.
  int& Coins(int type, int id) { return DataCurrency::data->coins.At(type, id); }
};

// The last event decides. A level ending on a catch is a win even after a loss, as in "lcc" with
// two of three caught. One ending on a loss is not_all if something was caught before, and
// thing_loosed if nothing was.
TEST_F(GameFlow, OutcomesFollowTheOrderOfThingsCaughtAndLost) {
  const struct {
    const char* events;  // c = caught, l = lost
    Result expected;
  } cases[] = {{"ccl", Result::not_all},
               {"lll", Result::thing_loosed},
               {"lcc", Result::win},
               {"clc", Result::win}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.events);
    // Set again for each case, because a settled level can move things_done on and the next
    // StartLevel would then load a different thing.
    user().things_done[0] = 1;  // the next thing's level, Levels/room0/lvl1, holds three
    StartLevel();
    ASSERT_EQ(session().ThingsTotal, 3);
    const int shownBefore = DataProgress::data->lvl_finish;  // counted by the results
    for (const char* e = c.events; *e != '\0'; ++e) {
      if (*e == 'c') {
        // VerifyFinish takes no argument, so the catch has to be in the session's counter before
        // the call.
        session().ThingsDone += 1;
        logic().VerifyFinish();
      } else {
        logic().LooseThing();
      }
    }
    EXPECT_TRUE(logic().isFinished);
    EXPECT_TRUE(session().IsFinished);
    EXPECT_EQ(logic().gameResult, c.expected);
    // Settled once: a later thing changes nothing.
    logic().LooseThing();
    logic().LevelFinish(Result::no_coins);
    EXPECT_EQ(logic().gameResult, c.expected);
    EXPECT_EQ(DataProgress::data->lvl_finish, shownBefore + 1);
  }
}

TEST_F(GameFlow, GraceAfterTheLastCoinWaitsFourSecondsAndForAnEmptyPurse) {
  StartLevel();
  const int type = user().coin_type, id = user().coin_id;
  Coins(type, id) = 0;
  logic().NoCoins();
  EXPECT_TRUE(GameLevel::Instance->inputStopped);
  Step(120);            // 2 s
  Coins(type, id) = 1;  // a coin came back through the catch zone
  // The two waits add up to 270 frames, or 4.5 s. The single coin holds the level open although
  // the grace has run out.
  Step(150);            // past 4 s, but the purse is not empty
  EXPECT_FALSE(logic().isFinished);
  // The elapsed time is kept while the purse holds a coin, so emptying it again ends the level on
  // the next frame instead of starting another four seconds.
  Coins(type, id) = 0;  // dropped again
  Step();
  EXPECT_TRUE(logic().isFinished);
  EXPECT_EQ(logic().gameResult, Result::no_coins);
}

TEST_F(GameFlow, GraceEndsStrictlyAfterFourSeconds) {
  StartLevel();
  Coins(user().coin_type, user().coin_id) = 0;
  logic().NoCoins();
  // Two hundred frames of 0.02 s reach the limit without passing it, so the level must still run.
  // The next frame goes beyond it.
  Step(200, 0.02f);  // exactly 4 s
  EXPECT_FALSE(logic().isFinished);
  Step(1, 0.02f);
  EXPECT_TRUE(logic().isFinished);
}

TEST_F(GameFlow, BackToMenuLeavesWithoutResultsAndIsIgnoredAfterAnOutcome) {
  StartLevel();
  const int shown = DataProgress::data->lvl_finish;
  logic().BackToMenu();
  EXPECT_TRUE(logic().isFinished);
  EXPECT_TRUE(logic().IsInvoking("LoadMenu"));
  Step(70);  // 1 s later the room reloads and the menu is prepared again
  EXPECT_TRUE(GameLevel::Instance->isPaused);
  // lvl_finish is counted by the results, so an unchanged value shows that leaving this way
  // skipped them.
  EXPECT_EQ(DataProgress::data->lvl_finish, shown);

  StartLevel();
  logic().LevelFinish(Result::win);
  logic().BackToMenu();
  EXPECT_FALSE(logic().IsInvoking("LoadMenu"));
}

TEST_F(GameFlow, BeginCountsTheStartAndResetsTheLevelCounters) {
  // The counters start out dirty so that the zeros checked below can only come from the start of
  // the level.
  session().UsedCoins = 9;
  session().ThingsDone = 2;
  const int started = progress().lvl_start;
  StartLevel();
  EXPECT_EQ(progress().lvl_start, started + 1);
  EXPECT_EQ(session().UsedCoins, 0);
  EXPECT_EQ(session().ThingsDone, 0);
  EXPECT_FALSE(session().IsFinished);
  EXPECT_FALSE(logic().isFinished);
}

TEST_F(GameFlow, MenuPicksTheBonusLevelAndRemembersTheSkin) {
  struct Case {
    int bonusId;
    bool drawsSkin;
  };
  // The stored id steers the choice: -2 gives bonus level 0, -1 draws one from 0 to 4, and 0 or
  // more is a level already chosen, which is kept. Only the two negative values also draw a skin.
  for (const Case c : {Case{-2, true}, Case{-1, true}, Case{3, false}}) {
    SCOPED_TRACE(c.bonusId);
    // With lvl_success and lvl_bonus both at 2 a bonus level is due. The end of the test drops
    // lvl_success to 0 and gets a simple level.
    progress().lvl_success = 2;
    progress().lvl_bonus = 2;
    progress().lvl_bonus_id = c.bonusId;
    user().coin_type = 0;
    user().coin_id = 0;
    CoreManager::Instance->PrepareMenu();
    EXPECT_EQ(session().LevelType, SessionData::LvlType::bonus);
    if (c.bonusId == -2) {
      EXPECT_EQ(progress().lvl_bonus_id, 0);
    }
    if (c.bonusId == -1) {
      EXPECT_GE(progress().lvl_bonus_id, 0);
      EXPECT_LT(progress().lvl_bonus_id, 5);
    }
    if (c.bonusId >= 0) {
      EXPECT_EQ(progress().lvl_bonus_id, c.bonusId);
    }
    if (c.drawsSkin) {
      // The player's own skin, 0/0 here, moves to the temp fields while the drawn one takes its
      // place, so that it can be given back after the bonus level.
      EXPECT_EQ(user().coin_type_temp, 0);
      EXPECT_EQ(user().coin_id_temp, 0);
      // The range of ids depends on the drawn type: below 16 for type 0, below 10 otherwise.
      EXPECT_LT(user().coin_id, user().coin_type == 0 ? 16 : 10);
    } else {
      EXPECT_EQ(user().coin_type, 0);
      EXPECT_EQ(user().coin_id, 0);
    }
  }
  progress().lvl_success = 0;
  CoreManager::Instance->PrepareMenu();
  EXPECT_EQ(session().LevelType, SessionData::LvlType::simple);
}

TEST_F(GameFlow, BonusSkinBelowOneHundredIsToppedUpEveryVisit) {
  progress().lvl_success = 2;
  progress().lvl_bonus = 2;
  progress().lvl_bonus_id = 1;  // drawn already: the skin stays
  user().coin_type = 1;
  user().coin_id = 4;
  // The top-up adds 150 rather than filling up to a fixed amount: 99 becomes 249 and 0 becomes
  // 150, while 100 is already enough and stays.
  const struct { int before, after; } cases[] = {{99, 249}, {100, 100}, {0, 150}};
  for (const auto& c : cases) {
    Coins(1, 4) = c.before;
    CoreManager::Instance->PrepareMenu();
    EXPECT_EQ(Coins(1, 4), c.after) << c.before;
  }
}

TEST_F(GameFlow, ThingChoiceInOrderThenRandomAndKept) {
  RoomManager::Instance->rooms[0]->thingGroups.resize(5);  // a room of five things
  user().cur_room = 0;
  // Two of five things are done, so index 2 comes next and the stored draw of 4 is ignored.
  user().things_done[0] = 2;
  user().random_thing[0] = 4;
  CoreManager::Instance->PrepareLevel();
  EXPECT_EQ(session().CurThing, 2);  // in order while the room is not complete

  user().things_done[0] = 5;
  CoreManager::Instance->PrepareLevel();
  EXPECT_EQ(session().CurThing, 4);  // the thing drawn earlier is replayed

  // -1 means that no draw is stored. The new draw must avoid the thing just played, which is why
  // CurThing is set to 4 first.
  user().random_thing[0] = -1;
  session().CurThing = 4;
  CoreManager::Instance->PrepareLevel();
  const int drawn = session().CurThing;
  EXPECT_NE(drawn, 4);
  EXPECT_EQ(user().random_thing[0], drawn);
  Step(3);
  Restart();  // the draw was saved
  EXPECT_EQ(DataUser::data->random_thing[0], drawn);
}

// With a single thing, leaving out the one just played would leave nothing to draw, so index 0 has
// to come back.
TEST_F(GameFlow, CompleteRoomWithOneThingReplaysIt) {
  RoomManager::Instance->rooms[0]->thingGroups.resize(1);  // a room of one thing
  user().things_done[0] = 1;
  user().random_thing[0] = -1;
  session().CurThing = 0;
  CoreManager::Instance->PrepareLevel();
  EXPECT_EQ(session().CurThing, 0);
}

}  // namespace
