// The results screen: progress moving on, the rewards and their payment, the doubling offer
// and leaving the screen.

#include "core/IngameLogic.h"
#include "core/SessionData.h"
#include "core/StaticData.h"
#include "economy/GameResults.h"
#include "level/GameLevel.h"
#include "platform/audio/AudioRecorder.h"
#include "platform/locale/Localization.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "rooms/RoomManager.h"
#include "save/DataCurrency.h"
#include "save/DataGame.h"
#include "save/DataProgress.h"
#include "save/DataUser.h"
#include "support/GameFixture.h"

namespace {

using Result = IngameLogic::FinishResult;

// Boots the game and starts a level before each test, then sets up the outcome through the live
// singletons instead of playing for it. The accessors look their singleton up on each call, so a
// test reads whatever object is in place at that moment. A test writes the purse and counters
// first, ends the level, then checks the payment in the save data and the texts on the screen.
class Results : public GameFixture {
 protected:
  void SetUp() override {
    Boot();
    StartLevel();
  }
  SessionData& session() { return *SessionData::data; }
  DataUser& user() { return *DataUser::data; }
  DataProgress& progress() { return *DataProgress::data; }
  GameResults& results() { return *GameResults::Instance; }
  // A reference into the purse of the skin in use at the moment of the call, so it can be assigned
  // as well as read, and a later call follows a change of skin.
  int& Held() { return DataCurrency::data->coins.At(user().coin_type, user().coin_id); }

  // Ends the level as `result` after `used` drops and `gems` gems, then lets the staged
  // animation pay.
  void Finish(Result result, int used, int gems = 0) {
    // Both counters are overwritten before the level ends, so the rewards rest on these numbers
    // and not on real drops. The purse is not charged for `used` here.
    session().UsedCoins = used;
    session().CatchGems = gems;
    IngameLogic::Instance->LevelFinish(result);
    Step(45);  // 0.75 s: past the 0.55 s of the staged animation
  }
};

// 120 drops at one half give 60 coins, and 2 gems at three each give 6. Gems and progress are read
// beforehand because the checks are on the change, not on a total.
TEST_F(Results, AWinPaysHalfTheDropsAndThreeGemsAGemThenMovesTheRoomOn) {
  Held() = 1000;
  const int gems = DataCurrency::data->gems;
  const int done = user().things_done[0];
  const int finished = progress().lvl_finish, success = progress().lvl_success;
  Finish(Result::win, 120, 2);
  EXPECT_EQ(session().RewardCoins, 60);
  EXPECT_EQ(session().RewardGems, 6);
  EXPECT_EQ(Held(), 1060);
  EXPECT_EQ(DataCurrency::data->gems, gems + 6);
  EXPECT_EQ(progress().lvl_finish, finished + 1);
  EXPECT_EQ(progress().lvl_success, success + 1);
  EXPECT_EQ(user().things_done[0], done + 1);
  EXPECT_TRUE(session().NewThing);
  EXPECT_TRUE(results().isReadyToNext);
}

// Calls LevelFinish directly, because Finish would step past the payment.
TEST_F(Results, RewardsAreNotPaidBeforeTheStagedAnimationReachesThem) {
  Held() = 1000;
  session().UsedCoins = 120;
  IngameLogic::Instance->LevelFinish(Result::win);
  Step(12);  // 0.2 s
  EXPECT_EQ(Held(), 1000);
  EXPECT_FALSE(results().isReadyToNext);
  results().SkipOffer();  // too early: nothing happens
  // A pending LoadMenu here would mean that the skip was accepted before the rewards were paid.
  EXPECT_FALSE(results().IsInvoking("LoadMenu"));
}

// Difficulty goes up from 4 to 6 and the thing moves on, as after a win. The purse needs no set
// value: 35 earned is above 30, so the floor cannot apply.
TEST_F(Results, NotAllCountsAsASuccess) {
  DataGame::data->difficulty = 4;
  const int done = user().things_done[0];
  Finish(Result::not_all, 100);
  EXPECT_EQ(DataGame::data->difficulty, 6);
  EXPECT_EQ(user().things_done[0], done + 1);
  EXPECT_EQ(session().RewardCoins, 35);
}

// Difficulty runs 8, 2, 0, 0 over the three failures, since 2 - 6 stops at zero. Fails runs 1, 2
// and back to 0 once progress has moved on.
TEST_F(Results, TheThirdFailureInARowMovesTheThingOnAndDifficultyStaysInRange) {
  DataGame::data->difficulty = 8;
  const int done = user().things_done[0];
  for (int attempt = 1; attempt <= 3; ++attempt) {
    SCOPED_TRACE(attempt);
    // SetUp has already started the level for the first attempt. Fails has to survive the
    // restarts, or the count would not reach three.
    if (attempt > 1) StartLevel();
    Finish(Result::thing_loosed, 10);
    EXPECT_EQ(user().things_done[0], attempt < 3 ? done : done + 1);
    EXPECT_EQ(session().Fails, attempt < 3 ? attempt : 0);
  }
  EXPECT_EQ(DataGame::data->difficulty, 0);
  // One below the cap, so the usual rise of two would overshoot it by one.
  DataGame::data->difficulty = StaticData::MaxDifficulty - 1;
  StartLevel();
  Finish(Result::win, 10);
  EXPECT_EQ(DataGame::data->difficulty, StaticData::MaxDifficulty);
}

// 20 drops earn 10, low enough for the floor, so the purse alone decides: 49 held pays 250 and 50
// held pays the plain 10.
TEST_F(Results, FewCoinsDroppedWithAnEmptyingPursePay250) {
  const struct {
    int held;
    int expected;
  } cases[] = {{49, 250}, {50, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.held);
    StartLevel();
    Held() = c.held;
    Finish(Result::win, 20);
    EXPECT_EQ(session().RewardCoins, c.expected);
  }
}

TEST_F(Results, ALostBonusLevelRestoresTheOwnSkinAndRestartsTheSchedule) {
  session().LevelType = SessionData::LvlType::bonus;
  // The temp pair names the skin to go back to when the bonus level ends.
  user().coin_type_temp = 0;
  user().coin_id_temp = 0;
  DataCurrency::data->coins.At(0, 0) = 40;
  Finish(Result::no_coins, 200);
  EXPECT_EQ(user().coin_type, 0);
  EXPECT_EQ(user().coin_id, 0);
  EXPECT_EQ(progress().lvl_bonus_id, -1);
  // lvl_finish is read after the level has ended, so the next bonus is counted from the updated
  // progress. The upper bound is exclusive.
  EXPECT_GE(progress().lvl_bonus, progress().lvl_finish + StaticData::BonusLvlNext[0]);
  EXPECT_LT(progress().lvl_bonus, progress().lvl_finish + StaticData::BonusLvlNext[1]);
  // 10 % of 200 is 20, and the restored skin holds 40: the floor applies to it.
  EXPECT_EQ(DataCurrency::data->coins.At(0, 0), 40 + 250);
}

TEST_F(Results, TheDoublerPaysTwiceWithoutAVideoAndContinueLeavesForTheMenu) {
  user().iap_double_reward = true;
  Held() = 1000;
  Finish(Result::win, 120, 1);
  // Called directly instead of waiting for the screen to open the offer. With the doubler owned,
  // this call pays the second 60 at once, and the labels show the doubled sums: 120 coins, and 1 x
  // 3 x 2 = 6 gems.
  results().ShowAnimOffer();
  EXPECT_EQ(Held(), 1000 + 2 * 60);
  EXPECT_EQ(results().text_reward_coins->text, "+120<sprite=0>");
  EXPECT_EQ(results().text_reward_gems->text, "+6<sprite=1>");
  results().SkipOffer();
  EXPECT_TRUE(results().IsInvoking("LoadMenu"));
  // 70 frames are about 1.17 s, enough for the delayed LoadMenu to run.
  Step(70);
  EXPECT_TRUE(GameLevel::Instance->isPaused);
}

// With 1000 held the floor stays out of the way, so no_coins shows its plain 10 % of 300, which is
// 30.
TEST_F(Results, LabelsShowTheOutcomeThingsAndRewardsAndTheGemLineOnlyWithGems) {
  const struct {
    Result result;
    int used, gems;
    const char* title;  // a term, or the prefix of the success terms
    const char* coins;
    bool gemLine;
  } cases[] = {
      {Result::win, 120, 2, "res_done", "+60<sprite=0>", true},
      {Result::no_coins, 300, 2, "res_no_coins", "+30<sprite=0>", true},
      {Result::thing_loosed, 400, 0, "res_thing_loosed", "+100<sprite=0>", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(IngameLogic::FinishResultName(c.result));
    StartLevel();
    Held() = 1000;
    session().ThingsDone = 1;
    session().ThingsTotal = 2;
    // Taken anew for each case, because the recorder's count carries over from the cases before.
    const int gemSounds = AudioRecorder::CountPlayed("Sounds/Currency/gems_add");
    Finish(c.result, c.used, c.gems);
    const std::string title = results().text_result->text;
    if (std::string(c.title) == "res_done") {
      bool known = false;
      // A success may show any of the eight terms res_done0 to res_done7, so the title has to
      // match one of them.
      for (int i = 0; i < 8; ++i)
        known = known || title == Localization::Get("res_done" + std::to_string(i));
      EXPECT_TRUE(known) << title;
    } else {
      EXPECT_EQ(title, Localization::Get(c.title));
    }
    EXPECT_EQ(results().text_things->text, "1/2");
    EXPECT_EQ(results().text_reward_coins->text, c.coins);
    EXPECT_EQ(results().obj_gems->activeSelf(), c.gemLine);
    if (c.gemLine) {
      EXPECT_EQ(results().text_reward_gems->text,
                "+" + std::to_string(session().RewardGems) + "<sprite=1>");
    }
    // The gem sound plays with the payment even when there are no gems to pay.
    EXPECT_EQ(AudioRecorder::CountPlayed("Sounds/Currency/gems_add"), gemSounds + 1);
  }
}

TEST_F(Results, TheScreenOpensTheOfferOnceTheRewardsHaveLanded) {
  Held() = 1000;
  Finish(Result::win, 120, 2);
  EXPECT_FALSE(results().but_offer->interactable);
  // With the 45 frames inside Finish this makes 60.
  Step(15);  // 1 s after opening
  EXPECT_TRUE(results().but_offer->interactable);
  EXPECT_EQ(results().text_offer->text,
            "<sprite=2>" + Localization::Get("reward_2x") + "\n+60<sprite=0> 6<sprite=1>");
  EXPECT_EQ(results().text_offer_skip->text, Localization::Get("reward_skip_no"));
  // 100 frames are about 1.67 s, past the point where the skip label changes from declining to
  // continuing.
  Step(100);  // the offer's 1.5 s
  EXPECT_EQ(results().text_offer_skip->text, Localization::Get("Continue"));
  results().GetOffer();  // no video to be had: the offer stays open, nothing is paid
  EXPECT_TRUE(results().but_offer->interactable);
  EXPECT_EQ(Held(), 1060);

  results().AdsResultRewardCallback(false);  // skipped: still the single reward
  EXPECT_EQ(results().text_reward_coins->text, "+60<sprite=0>");
  results().AdsResultRewardCallback(true);  // watched to the end: paid and shown twice
  EXPECT_EQ(Held(), 1120);
  EXPECT_EQ(results().text_reward_coins->text, "+120<sprite=0>");
  EXPECT_EQ(results().text_reward_gems->text, "+12<sprite=1>");
}

}  // namespace
