/*
 * Sorts finish results into success and failure, and decides when a failure still moves progress
 * on.
 */
#include "economy/LevelOutcome.h"

namespace {
constexpr int kFailuresBeforeMovingOn = 2;
}  // namespace

bool IsSuccess(IngameLogic::FinishResult result) {
  return result == IngameLogic::FinishResult::win || result == IngameLogic::FinishResult::not_all;
}

bool FailureMovesProgressOn(int failsInARow, bool bonus) {
  // The comparison is strict: 2 failures stay, 3 move on.
  return bonus || failsInARow > kFailuresBeforeMovingOn;
}
