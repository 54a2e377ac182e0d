#pragma once
// The picture on the screen after the frame drawn last, for screenshots and tests. Needs a
// GL target (window or offscreen).

#include <cstdint>
#include <string>
#include <vector>

class ScreenCapture {
 public:
  // Writes the screen as a PNG; false (with a warning naming the path) when it cannot.
  static bool CaptureScreenshot(const std::string& path);
  // The screen's pixels, RGBA, rows from the top. False without a GL target.
  static bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
};
