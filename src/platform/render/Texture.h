#pragma once
// A 2D texture's pixels on the CPU (RGBA, 8 bits a channel, rows from the top). The renderer
// uploads it on first use and again when `version()` changes. Loaded from
// `<name>.tex.json` (a recipe: gradient, noise, stripes, emblem, …) or made in code.

#include <cstdint>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/render/Version.h"

enum class TextureWrap { Repeat = 0, Clamp = 1 };
enum class TextureFilter { Point = 0, Bilinear = 1, Trilinear = 2 };

class Texture : public Asset {
 public:
  int width = 0;
  int height = 0;
  // width * height * 4 bytes.
  std::vector<uint8_t> pixels;
  TextureWrap wrap = TextureWrap::Repeat;
  TextureFilter filter = TextureFilter::Trilinear;

  void Resize(int w, int h);
  uint64_t version() const { return version_; }
  void MarkChanged() { version_ = NextRenderDataVersion(); }

 private:
  uint64_t version_ = NextRenderDataVersion();
};

// Six square faces in the order +X, -X, +Y, -Y, +Z, -Z; each face's rows from the top as seen
// from the cube's centre. Skies, fog colours and reflections read these.
class Cubemap : public Asset {
 public:
  int size = 0;
  std::vector<uint8_t> faces[6];

  void Resize(int faceSize);
  uint64_t version() const { return version_; }
  void MarkChanged() { version_ = NextRenderDataVersion(); }

 private:
  uint64_t version_ = NextRenderDataVersion();
};
