#pragma once
// What the main loop needs from the device: events, the clock and presenting a frame. The
// headless backend has no window and a simulated clock; the SDL backend opens the window.

#include <memory>

#include "platform/app/AppOptions.h"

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
  virtual bool headless() const = 0;
};

std::unique_ptr<Backend> CreateHeadlessBackend(float frameTime);
// Null (with a warning naming the reason) when no window can be opened.
std::unique_ptr<Backend> CreateWindowBackend();
