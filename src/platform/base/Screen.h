#pragma once
// The size of the screen the game draws to, in pixels. The platform sets it from the window
// (the headless target keeps the portrait default); screen-space canvases take their size
// from it. Screen positions are pixels from the bottom-left corner, y up, as pointer
// positions are in the big engines.
//
// The safe insets are the screen's edges a notch, rounded corners or a home bar cover, in
// pixels; a phone's backend sets them, desktop targets leave them at 0. SafeArea fits a
// screen's controls inside them.

#include "platform/base/Rect.h"

class Screen {
 public:
  static inline int width = 1080;
  static inline int height = 1920;
  static inline float safeInsetLeft = 0.0f;
  static inline float safeInsetRight = 0.0f;
  static inline float safeInsetTop = 0.0f;
  static inline float safeInsetBottom = 0.0f;

  // The part of the screen nothing covers, in screen pixels.
  static Rect safeArea() {
    return {safeInsetLeft, safeInsetBottom,
            static_cast<float>(width) - safeInsetLeft - safeInsetRight,
            static_cast<float>(height) - safeInsetBottom - safeInsetTop};
  }
};
