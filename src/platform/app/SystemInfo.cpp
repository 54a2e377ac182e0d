/*
 * Turns graphics device types into names and back. Parsing compares against the names the other
 * direction returns, so the two cannot disagree on spelling.
 */
#include "platform/app/SystemInfo.h"

namespace {
// ParseGraphicsDevice searches only this list, so a new enumerator needs an entry here as well as
// a case below.
constexpr GraphicsDeviceType kAll[] = {
    GraphicsDeviceType::Null,  GraphicsDeviceType::OpenGLES2, GraphicsDeviceType::OpenGLES3,
    GraphicsDeviceType::Metal, GraphicsDeviceType::Vulkan,    GraphicsDeviceType::OpenGLCore,
};
}  // namespace

const char* SystemInfo::GraphicsDeviceName(GraphicsDeviceType type) {
  switch (type) {
    case GraphicsDeviceType::Null:
      return "Null";
    case GraphicsDeviceType::OpenGLES2:
      return "OpenGLES2";
    case GraphicsDeviceType::OpenGLES3:
      return "OpenGLES3";
    case GraphicsDeviceType::Metal:
      return "Metal";
    case GraphicsDeviceType::Vulkan:
      return "Vulkan";
    case GraphicsDeviceType::OpenGLCore:
      return "OpenGLCore";
  }
  // Reached only by a value that is none of the enumerators.
  return "Null";
}

std::optional<GraphicsDeviceType> SystemInfo::ParseGraphicsDevice(std::string_view name) {
  for (GraphicsDeviceType type : kAll) {
    if (name == GraphicsDeviceName(type)) return type;
  }
  return std::nullopt;
}
