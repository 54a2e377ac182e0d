#pragma once
// The player's count of the coin skin in use, read from the two stores that hold the skin and
// the counts.

// 0 when a store is not loaded or the skin lies outside the grid of counts.
int CoinsOfSkinInUse();
