#pragma once
// The touches of the desktop window and of phones. The window's event loop (WindowBackend,
// the only place that sees SDL) passes finger events here as they arrive; the mouse arrives
// as finger events too (SDL_HINT_MOUSE_TOUCH_EVENTS), so one stream carries both. Device
// finger ids, which can be any 64-bit number, become small ids, the lowest free first.

#include <array>
#include <cstdint>

#include "platform/input/Input.h"
#include "platform/input/InputBackend.h"

class SdlInput final : public InputBackend {
 public:
  // `touchscreen`: whether the device has a real touch screen (a mouse alone is not one).
  explicit SdlInput(bool touchscreen) : touchscreen_(touchscreen) {}

  // The drawable's size in pixels, which finger positions are scaled to.
  void SetDrawableSize(int width, int height);
  // `x`, `y`: SDL's normalised finger position, 0..1 from the window's top-left corner.
  void FingerDown(int64_t touchId, int64_t fingerId, float x, float y);
  void FingerMotion(int64_t touchId, int64_t fingerId, float x, float y);
  void FingerUp(int64_t touchId, int64_t fingerId, float x, float y);
  // Every finger held is cancelled (the window lost focus or went to the background).
  void CancelAll();

  // SDL's normalised top-left position to screen pixels from the bottom-left, y up.
  static Vector2 ToScreen(float x, float y, int width, int height);

  void Poll(float frameDelta, ContactQueue& out) override;
  bool touchSupported() const override { return touchscreen_; }

 private:
  struct Finger {
    bool held = false;
    int64_t touchId = 0;
    int64_t fingerId = 0;
    Vector2 position{0.0f};
  };
  // The small id of a held device finger, or -1.
  int Find(int64_t touchId, int64_t fingerId) const;

  bool touchscreen_;
  int width_ = 1080;
  int height_ = 1920;
  std::array<Finger, Input::kMaxTouches> fingers_{};
  ContactQueue queue_;
};
