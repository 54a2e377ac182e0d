#pragma once
// What a level pays on the results screen: coins by the coins dropped and gems by the gems
// caught, each times its outcome's factor in the tuning table, the fraction dropped.

#include "core/IngameLogic.h"

// A player about to run dry (49 coins or fewer of the skin in use) whose level earned 30 coins
// or fewer gets 250 instead, enough to keep playing.
int CoinReward(IngameLogic::FinishResult result, int usedCoins, int heldCoins);
int GemReward(IngameLogic::FinishResult result, int catchGems);
