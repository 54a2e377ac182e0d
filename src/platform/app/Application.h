#pragma once
// The game's process: reads the command line, picks the target (window or headless), loads
// scene 0 of the build and runs the player loop until the game quits or the frame budget of
// --frames is spent. Pause, focus and quit reach every active behaviour.

#include <memory>

#include "platform/app/AppOptions.h"

class Backend;

class Application {
 public:
  // The whole program; returns the process exit code.
  static int Main(int argc, const char* const* argv);
  static int Run(const AppOptions& options);
  // The same on the caller's backend (null: the one the options pick).
  static int Run(const AppOptions& options, std::unique_ptr<Backend> backend);

  // Ends the loop after the current frame.
  static void Quit();
  static void NotifyPause(bool paused);
  static void NotifyFocus(bool focused);

  static bool isHeadless() { return headless_; }
  static bool isOffline() { return offline_; }
  static bool isFocused() { return focused_; }
  static bool isCreativeBuild() { return creative_; }
  // What --creative sets, for runs that do not come through Run (tests, tools).
  static void SetCreativeBuild(bool creative) { creative_ = creative; }
  // The store named by --store ("" when none was asked for).
  static const std::string& store() { return store_; }
  static const std::string& persistentDataPath();

  // Frames per second the device is asked to hold to; -1, the default, leaves the pace to the
  // display. The loop hands a change to the target after the frame that made it.
  static int targetFrameRate() { return targetFrameRate_; }
  static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  // Whether the screen is asked to stay lit, never dimming or sleeping, while the game runs;
  // by default the system's own setting holds.
  static bool screenNeverSleeps() { return screenNeverSleeps_; }
  static void SetScreenNeverSleeps(bool neverSleep) { screenNeverSleeps_ = neverSleep; }

 private:
  // What the main loop carries from one frame to the next.
  struct FrameLoop;
  // One frame; false once the loop ends (the frame budget is spent or the game quits).
  static bool RunFrame(FrameLoop& loop);
  static void EndRun();

  static inline bool headless_ = true;
  static inline bool offline_ = true;
  static inline bool focused_ = true;
  static inline bool paused_ = false;
  static inline bool quitRequested_ = false;
  static inline bool creative_ = false;
  static inline std::string store_;
  static inline int targetFrameRate_ = -1;
  static inline bool screenNeverSleeps_ = false;
};
