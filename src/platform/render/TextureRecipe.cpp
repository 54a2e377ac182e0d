// Texture recipes: layers painted pixel by pixel.

#include "platform/render/TextureRecipe.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/render/TextureRecipe_internal.h"

namespace texture_detail {

// Paints a stack of layers into a texture on the CPU. Bake visits the layers bottom first and, for
// each texel, asks Paint for the layer's own colour, multiplies it by the tint and lets Blend lay
// it over what is already there. The running image stays in floats, so rounding to bytes happens
// once, after the last layer. The integer hash below feeds the lattice noise, which Fbm sums in
// octaves and Ramp turns into colour; it also derives each layer's seed.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

float Hash01(uint32_t x, uint32_t y, uint32_t seed) {
  // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result reaches 0 but
  // stays below 1.
  return static_cast<float>(Hash(x, y, seed) >> 8) / 16777216.0f;
}

float ValueNoise(Vector2 p, int period, uint32_t seed) {
  const float fx = std::floor(p.x), fy = std::floor(p.y);
  const Vector2 f(p.x - fx, p.y - fy);
  // Smoothstep weights have zero slope at both ends of a cell, so neighbouring cells join without
  // visible creases.
  const Vector2 t = f * f * (3.0f - 2.0f * f);
  auto lattice = [&](int x, int y) {
    if (period > 0) {
      // The second modulo is for negative cells, where % keeps the sign: with period 4, x = -1
      // gives -1, then 3. Cell 4 wraps to 0, so the right edge meets the left.
      x = ((x % period) + period) % period;
      y = ((y % period) + period) % period;
    }
    return Hash01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed);
  };
  const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  const float a = Math::Lerp(lattice(x0, y0), lattice(x0 + 1, y0), t.x);
  const float b = Math::Lerp(lattice(x0, y0 + 1), lattice(x0 + 1, y0 + 1), t.x);
  return Math::Lerp(a, b, t.y);
}

// Position and period double together, so every octave repeats over the same span: period 4 over 4
// cells becomes 8 over 8. A period of 0 stays 0 and never wraps. Dividing by the summed amplitudes
// keeps the result within 0..1 for a non-negative persistence; four octaves at 0.5 weigh 1.875.
float Fbm(Vector2 p, int period, int octaves, float persistence, uint32_t seed) {
  float sum = 0, weight = 0, amplitude = 1;
  for (int o = 0; o < octaves; ++o) {
    sum += ValueNoise(p, period, seed + static_cast<uint32_t>(o) * 1013u) * amplitude;
    weight += amplitude;
    amplitude *= persistence;
    p *= 2.0f;
    period *= 2;
  }
  return weight > 0 ? sum / weight : 0;
}

// Stops must be in ascending order, since the first one at or above the value ends the search.
// Values beyond either end take the end colour, and an empty list gives white. Two stops at the
// same position make a hard step, where the exact position takes the earlier colour.
Color Ramp(const std::vector<ColorStop>& stops, float value) {
  if (stops.empty()) return {1, 1, 1, 1};
  if (value <= stops.front().position) return stops.front().color;
  for (size_t i = 1; i < stops.size(); ++i) {
    const ColorStop& a = stops[i - 1];
    const ColorStop& b = stops[i];
    if (value <= b.position) {
      const float span = b.position - a.position;
      return Color::Lerp(a.color, b.color, span > 0 ? (value - a.position) / span : 1.0f);
    }
  }
  return stops.back().color;
}

Color Blend(const Color& below, const Color& layer, TextureBlend mode, float opacity) {
  const float a = Math::Clamp01(layer.a * opacity);
  auto mix = [&](auto op) {
    const float r = op(below.r, layer.r), g = op(below.g, layer.g), b = op(below.b, layer.b);
    // The blended colour is mixed in by the layer's weight alone, while alpha accumulates as
    // coverage: 0.5 over 0.5 gives 0.75. White at half opacity over transparent black therefore
    // leaves grey 0.5 with alpha 0.5.
    return Color{Math::Lerp(below.r, r, a), Math::Lerp(below.g, g, a), Math::Lerp(below.b, b, a),
                 a + below.a * (1 - a)};
  };
  switch (mode) {
    case TextureBlend::Normal:
      return mix([](float, float s) { return s; });
    case TextureBlend::Multiply:
      return mix([](float d, float s) { return d * s; });
    case TextureBlend::Add:
      return mix([](float d, float s) { return std::min(d + s, 1.0f); });
    case TextureBlend::Screen:
      return mix([](float d, float s) { return 1 - (1 - d) * (1 - s); });
    case TextureBlend::Overlay:
      // The colour below picks the branch, and a layer value of 0.5 leaves it unchanged in both.
      return mix([](float d, float s) { return d < 0.5f ? 2 * d * s : 1 - 2 * (1 - d) * (1 - s); });
  }
  return below;
}

float Smooth(float edge0, float edge1, float x) {
  const float t = Math::Clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}

uint8_t ToByte(float v) {
  // Clamping comes first because a value outside 0..255 would not survive the cast; 0.5 becomes
  // 127.5 and rounds to 128.
  return static_cast<uint8_t>(std::lround(Math::Clamp01(v) * 255.0f));
}

}  // namespace texture_detail

namespace {

using namespace texture_detail;

Color Times(const Color& c, const Color& tint) {
  return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
}

// The layer's own colour at texture position `uv`; `pixel` is one texel in uv units.
Color Paint(const TextureLayer& l, Vector2 uv, float pixel, int period, uint32_t seed) {
  switch (l.kind) {
    case TextureLayerKind::Fill:
      return l.color;
    case TextureLayerKind::LinearGradient: {
      const Vector2 d = l.to - l.from;
      const float len2 = glm::dot(d, d);
      // Projects onto the line between the two points, so only the position along it counts. If
      // they coincide the value is 0, the first stop.
      return Ramp(l.stops, len2 > 0 ? glm::dot(uv - l.from, d) / len2 : 0.0f);
    }
    case TextureLayerKind::RadialGradient:
      return Ramp(l.stops, glm::length(uv - l.center) / std::max(l.radius, 1e-6f));
    case TextureLayerKind::Noise:
      return Ramp(l.stops, Fbm(uv * l.scale, period, std::max(l.octaves, 1), l.persistence, seed));
    case TextureLayerKind::Stripes: {
      const float a = glm::radians(l.angle);
      const float along = (uv.x * std::cos(a) + uv.y * std::sin(a)) * static_cast<float>(l.count);
      const float f = along - std::floor(along);
      // Distance from the stripe's edges in periods; blurred by softness, at least a texel.
      const float edge = std::max(l.softness, pixel * static_cast<float>(l.count));
      // The signed distance is negative in the stripe, positive in the gap and 0 on an edge. With
      // width 0.5, f = 0.1 gives -0.1 and f = 0.7 gives 0.2, so the blend below is an even mix
      // exactly on the edge.
      const float inside = std::min(f, l.width - f);
      const float outside = std::min(f - l.width, 1 - f);
      const float d = f < l.width ? -inside : outside;
      return Color::Lerp(l.color, l.background, Smooth(-edge * 0.5f, edge * 0.5f, d));
    }
    case TextureLayerKind::Checker: {
      const auto cx = static_cast<int>(std::floor(uv.x * static_cast<float>(l.count)));
      const auto cy = static_cast<int>(std::floor(uv.y * static_cast<float>(l.count)));
      return ((cx + cy) & 1) == 0 ? l.color : l.background;
    }
    case TextureLayerKind::Emblem:
      return PaintEmblem(l, uv, pixel);
  }
  return {};
}

}  // namespace

void TextureRecipe::Bake(Texture& out) const {
  const int w = std::max(width, 1);
  const int h = std::max(height, 1);
  out.Resize(w, h);
  out.wrap = wrap;
  out.filter = filter;
  const float pixel = 1.0f / static_cast<float>(std::max(w, h));
  std::vector<Color> image(static_cast<size_t>(w) * static_cast<size_t>(h), Color{0, 0, 0, 0});
  for (size_t i = 0; i < layers.size(); ++i) {
    const TextureLayer& l = layers[i];
    // The layer's index goes into the seed, so two identical noise layers differ, and reordering
    // layers changes their patterns.
    const uint32_t layerSeed = Hash(seed, static_cast<uint32_t>(i), l.seed);
    // Repeating textures get noise that tiles: the lattice wraps at the scale.
    const int period =
        wrap == TextureWrap::Repeat ? std::max(1, static_cast<int>(std::lround(l.scale))) : 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Sampling at texel centres keeps the pattern symmetric: with a width of 4, u runs 0.125,
        // 0.375, 0.625, 0.875.
        const Vector2 uv((static_cast<float>(x) + 0.5f) / static_cast<float>(w),
                         (static_cast<float>(y) + 0.5f) / static_cast<float>(h));
        Color& dst =
            image[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
        dst = Blend(dst, Times(Paint(l, uv, pixel, period, layerSeed), l.tint), l.blend, l.opacity);
      }
    }
  }
  for (size_t i = 0; i < image.size(); ++i) {
    out.pixels[i * 4 + 0] = ToByte(image[i].r);
    out.pixels[i * 4 + 1] = ToByte(image[i].g);
    out.pixels[i * 4 + 2] = ToByte(image[i].b);
    out.pixels[i * 4 + 3] = ToByte(image[i].a);
  }
  out.MarkChanged();
}
