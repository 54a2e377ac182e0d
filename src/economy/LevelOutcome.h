#pragma once
// What a settled level means for the player's progress.

#include "core/IngameLogic.h"

// win and not_all count as a success; no_coins and thing_loosed as a failure.
bool IsSuccess(IngameLogic::FinishResult result);
// A success always moves the room on to its next thing (a bonus level: the bonus schedule). A
// failure does on a bonus level, and on an ordinary level at its third failure in a row;
// `failsInARow` counts this one.
bool FailureMovesProgressOn(int failsInARow, bool bonus);
