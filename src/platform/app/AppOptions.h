#pragma once
// What the command line sets. Headless runs are offline unless told otherwise (IsOnlineRun).

#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/Debug.h"

struct AppOptions {
  // No window. With a screenshot to take (or --offscreen) frames are drawn offscreen;
  // otherwise nothing is drawn.
  bool headless = false;
  bool offscreen = false;
  int windowWidth = 540;
  int windowHeight = 960;
  std::string screenshot;          // PNG written after the last frame (--frames) on a GL target
  std::string gfxApi;              // the graphics interface to report instead of the target's
  int frames = -1;                 // stop after this many frames; -1 runs until quit
  float frameTime = 1.0f / 60.0f;  // headless frame length
  std::string dataDir;
  std::string assetDir;
  std::optional<uint32_t> seed;
  bool offline = false;  // --offline: nothing leaves this machine, whatever the target
  bool online = false;   // --online: a headless or offscreen run may ask other machines
  LogLevel logLevel = LogLevel::Info;
  std::string script;  // input to replay (a ScriptedInput file)
  // The footage build: the game's hidden tuning menu runs (on by default in a build
  // configured with PT_CREATIVE).
  bool creative = false;
  // With screenshotEvery > 0, frame N is written as screenshotDir/frame_NNNNN.png every so
  // many frames (numbered from 1), so a scripted session becomes a frame sequence.
  int screenshotEvery = 0;
  std::string screenshotDir;
  std::string store;  // the store behind the publisher facade: "" (fixed answers) or "sandbox"
  // --physics-helpers: threads that may help the physics step, instead of the device's
  // default; 0 runs it on the game's thread alone (a phone saving battery, a page without
  // threads).
  std::optional<int> physicsHelpers;
};

// The program's exit codes: a run to its end (or --help); a game that could not start or a
// screenshot asked for that could not be written; a command line refused (an unknown option,
// a value out of range, a script that cannot be read).
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitBadCommandLine = 2;

// Parses the command line into `out`. Returns an exit code when the program should stop at
// once (--help: kExitOk, a bad option: kExitBadCommandLine); nothing to go on.
std::optional<int> ParseCommandLine(int argc, const char* const* argv, AppOptions& out);

// Whether a run may ask other machines (the shipped time servers): the player's game, a run
// with a window, unless --offline; a headless or offscreen run, or a window that could not
// open, only with --online. Under CI the network scope keeps every run on this machine.
bool IsOnlineRun(const AppOptions& options, bool headless);
