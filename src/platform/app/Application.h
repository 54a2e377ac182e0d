#pragma once
// The game's process: reads the command line, picks the target (window or headless), loads
// scene 0 of the build and runs the player loop until the game quits or the frame budget of
// --frames is spent. Pause, focus and quit reach every active behaviour.

#include "platform/app/AppOptions.h"

class Application {
 public:
  // The whole program; returns the process exit code.
  static int Main(int argc, const char* const* argv);
  static int Run(const AppOptions& options);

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
};
