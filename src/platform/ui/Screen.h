#pragma once
// The size of the screen the game draws to, in pixels. The platform sets it from the window
// (the headless target keeps the portrait default); screen-space canvases take their size
// from it. Screen positions are pixels from the bottom-left corner, y up, as pointer
// positions are in the big engines.

class Screen {
 public:
  static inline int width = 1080;
  static inline int height = 1920;
};
