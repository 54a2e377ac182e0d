// Sky cubes: the sky recipe evaluated per texel direction, and blurred, smaller copies.

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/render/TextureRecipe_internal.h"

using namespace texture_detail;

namespace {

// Computes sky cubes and their blurred copies one texel at a time. SkyRecipe::Bake turns each
// texel into a direction with CubeTexelDirection and colours it through Sample, which applies the
// elevation gradient, clouds, stars and sun in that order. BlurCubemap also starts from texel
// directions, but spreads samples around each one and looks them up in the source with
// CubeDirectionTexel. Those two mappings must stay exact inverses, or blurred cubes would no
// longer line up with their source.
Color Add(const Color& a, const Color& b, float k) {
  return {a.r + b.r * k, a.g + b.g * k, a.b + b.b * k, a.a};
}

}  // namespace

Vector3 CubeTexelDirection(int face, int x, int y, int size) {
  // Texel centres map into -1..1 without touching the ends: for size 4 they are -0.75, -0.25, 0.25
  // and 0.75.
  const float s = 2 * (static_cast<float>(x) + 0.5f) / static_cast<float>(size) - 1;
  const float t = 2 * (static_cast<float>(y) + 0.5f) / static_cast<float>(size) - 1;
  Vector3 d;
  switch (face) {
    case 0:
      d = {1, -t, -s};
      break;
    case 1:
      d = {-1, -t, s};
      break;
    case 2:
      d = {s, 1, t};
      break;
    case 3:
      d = {s, -1, -t};
      break;
    case 4:
      d = {s, -t, 1};
      break;
    default:
      d = {-s, -t, -1};
      break;
  }
  return glm::normalize(d);
}

void CubeDirectionTexel(const Vector3& d, int size, int& face, int& x, int& y) {
  const Vector3 a = glm::abs(d);
  float s, t, major;
  // The largest component chooses the face, with ties going to x, then y. The s and t signs undo
  // those in CubeTexelDirection, so change both together.
  if (a.x >= a.y && a.x >= a.z) {
    major = a.x;
    face = d.x > 0 ? 0 : 1;
    s = d.x > 0 ? -d.z : d.z;
    t = -d.y;
  } else if (a.y >= a.z) {
    major = a.y;
    face = d.y > 0 ? 2 : 3;
    s = d.x;
    t = d.y > 0 ? d.z : -d.z;
  } else {
    major = a.z;
    face = d.z > 0 ? 4 : 5;
    s = d.z > 0 ? d.x : -d.x;
    t = -d.y;
  }
  const float fs = static_cast<float>(size);
  // Dividing by the major component makes the vector's length irrelevant, but it must not be zero.
  // The clamp catches the far edge, where a ratio of 1 gives size itself, one past the last texel.
  x = std::clamp(static_cast<int>((s / major + 1) * 0.5f * fs), 0, size - 1);
  y = std::clamp(static_cast<int>((t / major + 1) * 0.5f * fs), 0, size - 1);
}

Color SkyRecipe::Sample(const Vector3& d) const {
  const float e = d.y;
  // The height of a unit direction is the sine of its elevation. With exponent 0.6, a height of
  // 0.25 is already about 44% zenith colour. The lower half negates the height because pow needs a
  // non-negative base here.
  Color c = e >= 0 ? Color::Lerp(horizon, zenith, std::pow(e, std::max(exponent, 1e-3f)))
                   : Color::Lerp(horizon, ground, std::pow(-e, std::max(groundExponent, 1e-3f)));
  if (clouds && e > clouds->minElevation) {
    const SkyClouds& k = *clouds;
    // Clouds on a flat layer overhead: far ones crowd towards the horizon and fade there.
    const Vector2 onLayer = Vector2(d.x, d.z) / (e + 0.12f) * k.scale;
    const float n = Fbm(onLayer, 0, 4, 0.5f, Hash(seed, 7, 0));
    // Four-octave noise mostly lies within 0.25..0.75: coverage moves the cut across it.
    const float threshold = Math::Lerp(0.75f, 0.25f, Math::Clamp01(k.coverage));
    const float soft = std::max(k.softness, 1e-3f);
    float amount = Smooth(threshold - soft, threshold + soft, n);
    const float band = std::max(k.maxElevation - k.minElevation, 1e-3f);
    // Clouds fade in over the first 15% of the band and out over the last 15%: for 0..0.8 that is
    // up to 0.12 and from 0.68.
    amount *= Smooth(0, 0.15f, (e - k.minElevation) / band) *
              (1 - Smooth(0.85f, 1, (e - k.minElevation) / band));
    c = Color::Lerp(c, k.color, amount * Math::Clamp01(k.opacity));
  }
  if (stars && e > 0) {
    // A star where a direction's cell (about a texel) wins the draw, brighter higher up.
    const float cells = static_cast<float>(size) * 2;
    // Adding 1 moves the components into 0..2, so the unsigned casts do not wrap.
    const auto cx = static_cast<uint32_t>(std::lround((d.x + 1) * cells));
    const auto cy = static_cast<uint32_t>(std::lround((d.y + 1) * cells));
    const auto cz = static_cast<uint32_t>(std::lround((d.z + 1) * cells));
    // Two coordinates are folded into one hash input. At size 128 cz goes no higher than 512,
    // below the multiplier, so different pairs stay distinct. The draw is below 1, which makes
    // density the chance of a star per cell.
    if (Hash01(cx, cy * 7919u + cz, Hash(seed, 11, 0)) < stars->density)
      c = Color::Lerp(c, stars->color, Math::Clamp01(e * 3));
  }
  if (sun) {
    const float len = glm::length(sun->direction);
    const Vector3 toSun = len > 0 ? sun->direction / len : Vector3(0, 1, 0);
    // Rounding can push the dot product just past 1, where acos returns NaN.
    const float angle = glm::degrees(std::acos(std::clamp(glm::dot(d, toSun), -1.0f, 1.0f)));
    const float disc = 1 - Smooth(sun->size * 0.85f, sun->size * 1.15f, angle);
    // The glow equals the intensity at the sun's centre. It is added, not blended, so the returned
    // colour can exceed 1; Bake clamps it when converting to bytes.
    const float glow = std::exp(-angle / std::max(sun->glow, 1e-3f)) * sun->intensity;
    c = Add(Color::Lerp(c, sun->color, disc), sun->color, glow);
  }
  return c;
}

void SkyRecipe::Bake(Cubemap& out) const {
  const int n = std::max(size, 1);
  out.Resize(n);
  for (int face = 0; face < 6; ++face) {
    uint8_t* px = out.faces[face].data();
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x, px += 4) {
        const Color c = Sample(CubeTexelDirection(face, x, y, n));
        px[0] = ToByte(c.r);
        px[1] = ToByte(c.g);
        px[2] = ToByte(c.b);
        px[3] = 255;
      }
    }
  }
  out.MarkChanged();
}

// The source and output must be different cubes, because the output is resized and written while
// the source is still being read.
void BlurCubemap(const Cubemap& source, int size, float blur, Cubemap& out) {
  const int n = std::max(size, 1);
  out.Resize(n);
  if (source.size <= 0) return;
  // A fixed spiral of directions over the cone, denser towards its axis where the weight is.
  constexpr int kSamples = 64;
  const float cone = glm::radians(90.0f * Math::Clamp01(blur));
  // With no cone, one sample along the axis is enough and its weight cancels in the division,
  // leaving a plain nearest-texel resize.
  const int samples = cone > 0 ? kSamples : 1;
  for (int face = 0; face < 6; ++face) {
    uint8_t* px = out.faces[face].data();
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x, px += 4) {
        const Vector3 axis = CubeTexelDirection(face, x, y, n);
        // The helper switches near the poles, since its cross product with a parallel axis would
        // be zero and could not be normalised.
        const Vector3 helper = std::abs(axis.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
        const Vector3 u = glm::normalize(glm::cross(helper, axis));
        const Vector3 v = glm::cross(axis, u);
        float sum[4] = {0, 0, 0, 0};
        float weights = 0;
        for (int i = 0; i < samples; ++i) {
          // The square root gives each sample an equal share of the disc's area, running from
          // about 0.09 to 0.996; the weight below, 1 at the axis and 0.5 at the rim, favours the
          // middle.
          const float r = std::sqrt((static_cast<float>(i) + 0.5f) / samples);
          const float polar = r * cone;
          // Steps of about 137.5 degrees, the golden angle, keep samples from lining up in spokes.
          const float azimuth = 2.39996323f * static_cast<float>(i);
          const Vector3 dir = axis * std::cos(polar) +
                              (u * std::cos(azimuth) + v * std::sin(azimuth)) * std::sin(polar);
          const float w = 1 - 0.5f * r * r;
          int sf, sx, sy;
          CubeDirectionTexel(dir, source.size, sf, sx, sy);
          const uint8_t* s =
              &source.faces[sf][(static_cast<size_t>(sy) * static_cast<size_t>(source.size) +
                                 static_cast<size_t>(sx)) *
                                4];
          for (int ch = 0; ch < 4; ++ch)
            sum[ch] += static_cast<float>(s[ch]) * w;
          weights += w;
        }
        for (int ch = 0; ch < 4; ++ch)
          px[ch] = static_cast<uint8_t>(std::lround(sum[ch] / weights));
      }
    }
  }
  out.MarkChanged();
}
