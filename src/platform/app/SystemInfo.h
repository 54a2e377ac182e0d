#pragma once
// What the device says about itself, for the game's device rules. The graphics interface is
// the target's (OpenGLES3 on the window and offscreen targets, Null headless) unless the
// command line poses as another device (--gfx-api).

#include <optional>
#include <string_view>

enum class GraphicsDeviceType {
  Null = 0,
  OpenGLES2 = 1,
  OpenGLES3 = 2,
  Metal = 3,
  Vulkan = 4,
  OpenGLCore = 5,
};

class SystemInfo {
 public:
  static GraphicsDeviceType graphicsDeviceType() { return graphicsDeviceType_; }
  static void SetGraphicsDeviceType(GraphicsDeviceType type) { graphicsDeviceType_ = type; }

  static const char* GraphicsDeviceName(GraphicsDeviceType type);
  // The type named exactly as GraphicsDeviceName gives it; nothing for another name.
  static std::optional<GraphicsDeviceType> ParseGraphicsDevice(std::string_view name);

 private:
  static inline GraphicsDeviceType graphicsDeviceType_ = GraphicsDeviceType::Null;
};
