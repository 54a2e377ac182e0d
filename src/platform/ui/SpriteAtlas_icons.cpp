// Coin, gem and advertisement icons: flat layered shapes with soft shading, antialiased by
// 4 × 4 samples per texel. Coordinates are texels of a 128 cell, y down.

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/ui/SpriteAtlas_internal.h"

namespace sprite_art {
namespace {

// Straight colour, not multiplied by alpha. The default is fully transparent, which the shaders
// return outside their shape.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};
struct P {
  float x, y;
};

Rgba Mix(const Rgba& a, const Rgba& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

// Even-odd test: counts the edges crossed by a ray from p towards larger x, and an odd count means
// inside.
bool InPolygon(P p, std::initializer_list<P> poly) {
  bool inside = false;
  const P* pts = poly.begin();
  const size_t n = poly.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    // Comparing both ends with the same strict test counts a shared corner once and skips
    // horizontal edges, which would otherwise divide by zero.
    if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
        p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
      inside = !inside;
  }
  return inside;
}

bool InRoundedRect(P p, float x0, float y0, float x1, float y1, float r) {
  const float cx = std::clamp(p.x, x0 + r, x1 - r);
  const float cy = std::clamp(p.y, y0 + r, y1 - r);
  return std::hypot(p.x - cx, p.y - cy) <= r;
}

bool InStar(P p, P c, float outer, float inner) {
  // Measured from straight up, as y points down. With a step of 36 degrees, 50 degrees folds to 22
  // and 100 to 28.
  const float angle = std::atan2(p.x - c.x, c.y - p.y);
  const float step = 3.14159265f / 5.0f;
  // Fold the angle into one spike's half: between a tip (0) and a notch (step).
  float a = std::fmod(std::fabs(angle), 2.0f * step);
  if (a > step) a = 2.0f * step - a;
  const P tip{0.0f, outer};
  const P notch{inner * std::sin(step), inner * std::cos(step)};
  const float r = std::hypot(p.x - c.x, p.y - c.y);
  const P q{r * std::sin(a), r * std::cos(a)};
  // Inside when q is on the centre's side of the tip–notch edge.
  const float cross = (notch.x - tip.x) * (q.y - tip.y) - (notch.y - tip.y) * (q.x - tip.x);
  return cross <= 0.0f;
}

// Averages a grid of samples per texel, calling `shade` with cell coordinates, so the shapes need
// no antialiasing of their own.
template <typename Shade>
void Paint(AtlasPage& page, int ox, int oy, Shade shade) {
  constexpr int kSamples = 4;
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      Rgba sum;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const P p{static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples,
                    static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples};
          const Rgba c = shade(p);
          // Weighted by alpha so that transparent samples do not pull the colour towards black.
          // With 8 of 16 samples opaque red, sum.r / sum.a is still 1, while alpha becomes 0.5,
          // stored as 128.
          sum.r += c.r * c.a;
          sum.g += c.g * c.a;
          sum.b += c.b * c.a;
          sum.a += c.a;
        }
      }
      uint8_t* out = page.PixelAt(ox + x, oy + y);
      const float a = sum.a / (kSamples * kSamples);
      const auto byte = [](float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
      };
      // Straight alpha; fully transparent texels stay white so filtering does not darken edges.
      out[0] = sum.a > 0 ? byte(sum.r / sum.a) : 255;
      out[1] = sum.a > 0 ? byte(sum.g / sum.a) : 255;
      out[2] = sum.a > 0 ? byte(sum.b / sum.a) : 255;
      out[3] = byte(a);
    }
  }
}

}  // namespace

void DrawCoin(AtlasPage& page, int x, int y) {
  const P c{64, 64};
  const Rgba rim{0.78f, 0.46f, 0.06f, 1};
  const Rgba rimLight{0.98f, 0.72f, 0.18f, 1};
  const Rgba faceTop{1.0f, 0.88f, 0.34f, 1};
  const Rgba faceBottom{0.96f, 0.66f, 0.12f, 1};
  const Rgba groove{0.86f, 0.55f, 0.08f, 1};
  const Rgba star{1.0f, 0.96f, 0.68f, 1};
  // Tested from the outside inwards: rim from 60 to 50, groove to 45, then the star over the face.
  // Each test relies on the earlier ones having returned.
  Paint(page, x, y, [&](P p) {
    const float d = std::hypot(p.x - c.x, p.y - c.y);
    const float down = p.y / 128.0f;
    if (d > 60.0f) return Rgba{};
    if (d > 50.0f) return Mix(rimLight, rim, down);
    if (d > 45.0f) return groove;
    if (InStar(p, {64, 66}, 30.0f, 13.0f)) return star;
    return Mix(faceTop, faceBottom, down);
  });
}

void DrawGem(AtlasPage& page, int x, int y) {
  const P crownL{14, 50}, crownR{114, 50}, tableL{38, 24}, tableR{90, 24}, tip{64, 116};
  const P girdleL{46, 50}, girdleR{82, 50};
  const Rgba edge{0.08f, 0.22f, 0.55f, 1};
  Paint(page, x, y, [&](P p) {
    // A darker border: the outline grown by a few texels.
    if (!InPolygon(p, {{35, 18}, {93, 18}, {122, 50}, {64, 124}, {6, 50}})) return Rgba{};
    // Comes before the facets because the first match wins, and they would cover part of it.
    if (InPolygon(p, {{34, 18}, {42, 26}, {36, 32}})) return Rgba{1, 1, 1, 1};  // sparkle
    if (InPolygon(p, {tableL, tableR, girdleR, girdleL})) return Rgba{0.55f, 0.9f, 1.0f, 1};
    if (InPolygon(p, {crownL, tableL, girdleL})) return Rgba{0.36f, 0.78f, 1.0f, 1};
    if (InPolygon(p, {tableR, crownR, girdleR})) return Rgba{0.2f, 0.6f, 0.95f, 1};
    if (InPolygon(p, {crownL, girdleL, tip})) return Rgba{0.16f, 0.52f, 0.92f, 1};
    if (InPolygon(p, {girdleL, girdleR, tip})) return Rgba{0.28f, 0.68f, 1.0f, 1};
    if (InPolygon(p, {girdleR, crownR, tip})) return Rgba{0.1f, 0.38f, 0.8f, 1};
    // Reached only between the grown outline and the facets, which leaves the dark border.
    return edge;
  });
}

void DrawAd(AtlasPage& page, int x, int y) {
  const Rgba top{0.58f, 0.42f, 1.0f, 1};
  const Rgba bottom{0.36f, 0.22f, 0.86f, 1};
  const Rgba lip{0.22f, 0.12f, 0.6f, 1};
  Paint(page, x, y, [&](P p) {
    if (!InRoundedRect(p, 10, 22, 118, 108, 18)) return Rgba{};
    // The same rectangle ending 8 texels higher, so the lip shows only along the bottom and its
    // corners.
    if (!InRoundedRect(p, 10, 22, 118, 100, 18)) return lip;
    if (InPolygon(p, {{52, 40}, {52, 82}, {88, 61}})) return Rgba{1, 1, 1, 1};
    // Runs over the face's height: 0 at y = 22, 0.5 at 61 and 1 at 100.
    return Mix(top, bottom, (p.y - 22.0f) / 78.0f);
  });
}

}  // namespace sprite_art
