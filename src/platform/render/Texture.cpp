/*
 * Sizes pixel storage at 4 bytes a pixel and registers the enum names used in data. Resizing
 * zeroes old pixels, even at an unchanged size, and takes a new version so the renderer uploads
 * again.
 */
#include "platform/render/Texture.h"

#include "platform/reflect/TypeRegistry.h"

void Texture::Resize(int w, int h) {
  width = w;
  height = h;
  pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
  MarkChanged();
}

void Cubemap::Resize(int faceSize) {
  size = faceSize;
  for (auto& face : faces)
    face.assign(static_cast<size_t>(faceSize) * static_cast<size_t>(faceSize) * 4, 0);
  MarkChanged();
}

namespace {
[[maybe_unused]] const bool kRegistered = [] {
  TypeRegistry::RegisterEnum<TextureWrap>({{"Repeat", 0}, {"Clamp", 1}});
  TypeRegistry::RegisterEnum<TextureFilter>({{"Point", 0}, {"Bilinear", 1}, {"Trilinear", 2}});
  return true;
}();
}  // namespace
