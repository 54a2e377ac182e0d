#pragma once
// The level-frame scenario of the whole-game benchmarks, shared by the native program
// (game_scenario.cpp) and the page's (web/web_scenario.cpp): the game scene booted headless
// to its menu, a level entered with its things held in place, coins dropped over the plate
// until 150, 300 or 600 lie on the machine, then frames timed while a finger sweeps and drops.

#include <vector>

#include <nlohmann/json.hpp>

class Backend;
class ScriptedInput;

namespace level_scenario {

struct Spread {
  double mean = 0, p99 = 0;
};

Spread Summarise(std::vector<double> ms);
double Median(std::vector<double> v);

struct LevelFigures {
  int coins = 0;
  int onMachine = 0;
  int awake = 0;  // bodies the solver moved, mean over the timed steps
  Spread frame, physics;
  double allocationsPerFrame = 0;
  double drawCalls = 0, triangles = 0;
};

// Saves in a fresh folder under the temporary directory, the assets from `assetDir`, a fixed
// seed, scripted touches and a 1080 x 1920 screen. Returns the scripted finger.
ScriptedInput& Prepare(const char* assetDir);
// Removes the saves folder Prepare made.
void CleanUp();

// Loads the game scene and steps to the prepared menu; the milliseconds it took. A null
// backend runs headless.
double BootToMenu(Backend* backend);
// The play button's handler, then frames until the level has begun.
double PlayToBegin(Backend* backend);
// A level from the menu with plenty of coins, its things held in place.
void EnterLevel(Backend* backend);
// Fills the machine to `coins`, settles, then times `frames` frames while the finger sweeps.
LevelFigures MeasureLevel(Backend* backend, ScriptedInput& finger, int coins, int frames);

nlohmann::ordered_json LevelJson(const LevelFigures& f, bool drawn);
void PrintLevelHeader();
void PrintLevel(const char* mode, const LevelFigures& f, bool drawn);

}  // namespace level_scenario
