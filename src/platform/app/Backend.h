#pragma once
// What the main loop needs from the device: events, the clock and presenting a frame.
// Targets: the SDL window (GLES 3, real clock), offscreen (GLES 3 with no display, simulated
// clock) and headless (no GL at all, simulated clock).

#include <memory>

#include "platform/app/AppOptions.h"
#include "platform/app/SystemInfo.h"

class Backend {
 public:
  virtual ~Backend() = default;
  // Handles pending device events; false once the user closed the game.
  virtual bool PollEvents() = 0;
  // Seconds since start-up.
  virtual double Now() const = 0;
  // Seconds since the previous frame.
  virtual float FrameDelta() = 0;
  virtual void Present() = 0;
  // Size of what the game draws into, in pixels.
  virtual void DrawableSize(int& width, int& height) const = 0;
  // No window: simulated clock, scripted input.
  virtual bool headless() const = 0;
  // The graphics interface frames are drawn with.
  virtual GraphicsDeviceType graphicsDeviceType() const = 0;
  // The game's requests (Application::SetTargetFrameRate, SetScreenNeverSleeps). Targets with
  // a fixed frame time keep it: they never pace to the wall clock.
  virtual void SetTargetFrameRate(int fps) = 0;
  virtual void SetScreenNeverSleeps(bool neverSleep) = 0;
};

std::unique_ptr<Backend> CreateHeadlessBackend(float frameTime);
// Null (with a warning naming the reason) when no window can be opened.
std::unique_ptr<Backend> CreateWindowBackend(int width, int height);
// Draws into an offscreen GLES 3 surface of the given size with the SDL offscreen driver;
// frames last `frameTime`. Null (with a warning) when no GL context can be made.
std::unique_ptr<Backend> CreateOffscreenBackend(int width, int height, float frameTime);
