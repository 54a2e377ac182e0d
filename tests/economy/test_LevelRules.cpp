// The results screen's rules: what a level pays, how difficulty moves, and when progress moves on.

#include <gtest/gtest.h>

#include "core/StaticData.h"
#include "economy/Difficulty.h"
#include "economy/LevelOutcome.h"
#include "economy/LevelRewards.h"

namespace {

using Result = IngameLogic::FinishResult;

// The table passes the drops and the purse as plain arguments, so it needs no booted game. The
// shares are 1/2 for win, 0.35 for not_all, 1/4 for thing_loosed and 1/10 for no_coins. The floor
// needs both a small reward and a small purse, and it pays even when nothing was dropped.
TEST(LevelRules, CoinRewardIsTheOutcomesShareWithAFloorForAnEmptyingPurse) {
  const struct {
    Result result;
    int used, held, coins;
  } cases[] = {
      {Result::win, 120, 1000, 60},
      {Result::thing_loosed, 400, 1000, 100},
      // The float product: 0.35f × 100 is 35, where the same in double drops to 34.
      {Result::not_all, 100, 1000, 35},
      // 30 or less pays 250 while the purse holds 49 or less ...
      {Result::no_coins, 200, 49, 250},
      {Result::win, 60, 0, 250},
      {Result::thing_loosed, 0, 49, 250},
      // ... and not with 50 held, nor for 31 earned.
      {Result::no_coins, 200, 50, 20},
      {Result::win, 62, 49, 31},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CoinReward(c.result, c.used, c.held), c.coins)
        << IngameLogic::FinishResultName(c.result) << " used " << c.used << " held " << c.held;
  }
}

// A win pays three a gem, so 2 give 6. The not_all row shows the cut: 3 gems give 4, which no
// whole factor could produce. Unlike coins, gems have no floor, so none caught pays none.
TEST(LevelRules, GemRewardIsTheOutcomesFactorWithTheFractionDropped) {
  const struct {
    Result result;
    int caught, gems;
  } cases[] = {{Result::win, 2, 6},
               {Result::not_all, 3, 4},
               {Result::no_coins, 5, 5},
               {Result::thing_loosed, 3, 6},
               {Result::win, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(GemReward(c.result, c.caught), c.gems)
        << IngameLogic::FinishResultName(c.result) << " caught " << c.caught;
  }
}

// The rows beside the limits matter most: cap - 1 would pass the cap by one, and 5 - 6 would go
// below zero.
TEST(LevelRules, DifficultyRisesByTwoToItsCapAndFallsBySixToZero) {
  const int cap = StaticData::MaxDifficulty;
  const struct {
    int before;
    bool success;
    int after;
  } cases[] = {{4, true, 6},  {cap - 1, true, cap}, {cap, true, cap},
               {8, false, 2}, {5, false, 0},        {0, false, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(DifficultyAfter(c.before, c.success), c.after)
        << c.before << (c.success ? " after a success" : " after a failure");
  }
}

// An ordinary level moves on at the third failure in a row, a bonus level at its first.
TEST(LevelRules, SuccessesAndTheFailuresThatMoveProgressOn) {
  EXPECT_TRUE(IsSuccess(Result::win));
  EXPECT_TRUE(IsSuccess(Result::not_all));
  EXPECT_FALSE(IsSuccess(Result::no_coins));
  EXPECT_FALSE(IsSuccess(Result::thing_loosed));

  const struct {
    int failsInARow;
    bool bonus, movesOn;
  } cases[] = {{1, false, false}, {2, false, false}, {3, false, true}, {1, true, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(FailureMovesProgressOn(c.failsInARow, c.bonus), c.movesOn)
        << c.failsInARow << " in a row" << (c.bonus ? " on a bonus level" : "");
  }
}

}  // namespace
