/*
 * Reads the finished picture back from GL and saves it as a PNG. CaptureScreenshot gets its size
 * and top-down rows from ReadPixels, and turns a failure of either step into a warning and false.
 */
#include "platform/render/ScreenCapture.h"

#include <stb/stb_image_write.h>

#include <cstring>

#include "platform/base/Debug.h"
#include "platform/base/Screen.h"
#include "platform/render/Gl_internal.h"
#include "platform/render/Graphics.h"

bool ScreenCapture::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!Graphics::isInitialized()) return false;
  width = Screen::width;
  height = Screen::height;
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
  // Framebuffer 0 is the default one; without this the read could come from a render texture still
  // bound.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Rows must follow each other without padding, as `row` assumes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  rgba.resize(bottomUp.size());
  // GL hands over the bottom row first: with height 3, row 0 is copied from row 2.
  for (int y = 0; y < height; ++y) {
    std::memcpy(&rgba[static_cast<size_t>(y) * row],
                &bottomUp[static_cast<size_t>(height - 1 - y) * row], row);
  }
  // The screen is opaque, whatever alpha the last draws left.
  for (size_t i = 3; i < rgba.size(); i += 4)
    rgba[i] = 255;
  return true;
}

bool ScreenCapture::CaptureScreenshot(const std::string& path) {
  std::vector<uint8_t> pixels;
  int width = 0;
  int height = 0;
  if (!ReadPixels(pixels, width, height)) {
    Debug::LogWarning("Screenshot ", path, ": nothing is drawn on this target (no GL)");
    return false;
  }
  if (stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4) == 0) {
    Debug::LogWarning("Screenshot ", path, ": cannot write the file");
    return false;
  }
  return true;
}
