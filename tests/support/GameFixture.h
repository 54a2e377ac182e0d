#pragma once
// Boots the real game scene (scene 1 of the build) over a fresh data directory and steps it
// to the prepared main menu. Restart() boots it again over the same saves.

#include <string>

#include "support/EngineFixture.h"
#include "support/TempDir.h"

class GameFixture : public EngineFixture {
 protected:
  GameFixture();
  // Loads the game scene and steps until the main menu is prepared.
  void Boot();
  void Restart() { Boot(); }
  // Plays from the menu into a level: PrepareLevel, then frames until the level has begun.
  void StartLevel();

  TempDir saves;
};
