// Emblems: shapes as signed distances (negative inside) in a unit square, y up, drawn with
// an anti-aliased edge and, for struck-metal faces, an embossed bevel lit from the top left.

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/render/TextureRecipe_internal.h"

namespace texture_detail {

namespace {

// Draws emblem shapes from signed distances. PaintEmblem carries a texture position into a space
// where the shape is centred on the origin and reaches roughly 1 from it, and Distance picks the
// shape function. The distance, scaled back to texture units, sets the edge's alpha; its gradient
// then decides which side of the bevel is lit. Shapes are built from circles and polygons, joined
// by taking the smaller distance.
constexpr float kPi = 3.14159265f;

float Circle(Vector2 p, Vector2 c, float r) {
  return glm::length(p - c) - r;
}

// Exact distance to a closed polygon, negative inside (even-odd rule).
float PolygonDistance(Vector2 p, const Vector2* v, size_t n) {
  // Distances stay squared until the return, so one square root is enough. Neighbouring vertices
  // must differ, or the projection onto their edge divides zero by zero.
  float d = glm::dot(p - v[0], p - v[0]);
  float sign = 1;
  // j trails i and starts at the last vertex, which brings in the closing edge.
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const Vector2 e = v[j] - v[i];
    const Vector2 w = p - v[i];
    const Vector2 b = w - e * Math::Clamp01(glm::dot(w, e) / glm::dot(e, e));
    d = std::min(d, glm::dot(b, b));
    const bool above = p.y >= v[i].y, below = p.y<v[j].y, left = e.x * w.y> e.y * w.x;
    // Each edge crossed on one side of the point flips the sign. The height test includes one end
    // of an edge and excludes the other, so a vertex level with the point is not counted twice.
    if ((above && below && left) || (!above && !below && !left)) sign = -sign;
  }
  return sign * std::sqrt(d);
}

float Star(Vector2 p, int points, float inner) {
  std::array<Vector2, 64> v{};
  // The upper limit of 32 points gives 64 vertices, exactly the array's size; raise both together.
  const int n = std::clamp(points, 3, 32) * 2;
  for (int i = 0; i < n; ++i) {
    // Starts straight up and alternates tips with inner corners. Five points make ten vertices 36
    // degrees apart.
    const float a = kPi * 0.5f + kPi * static_cast<float>(i) / static_cast<float>(n / 2);
    const float r = (i % 2) == 0 ? 1.0f : inner;
    v[static_cast<size_t>(i)] = {r * std::cos(a), r * std::sin(a)};
  }
  return PolygonDistance(p, v.data(), static_cast<size_t>(n));
}

float Heart(Vector2 p) {
  // The classic parametric heart, sampled once.
  static const std::array<Vector2, 72> outline = [] {
    std::array<Vector2, 72> v{};
    for (size_t i = 0; i < v.size(); ++i) {
      const float t = 2 * kPi * static_cast<float>(i) / static_cast<float>(v.size());
      const float x = 16 * std::pow(std::sin(t), 3.0f);
      const float y =
          13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
      // The shift centres the heart vertically and the division brings it inside the unit range:
      // the bottom tip, at y = -17, lands near -0.85.
      v[i] = Vector2(x, y + 2.5f) / 17.0f;
    }
    return v;
  }();
  return PolygonDistance(p, outline.data(), outline.size());
}

float Crown(Vector2 p, int points) {
  // At least two peaks are needed because the spacing divides by peaks - 1. Nine peaks use 2 + 9 +
  // 8 = 19 of the 24 vertices.
  const int peaks = std::clamp(points, 2, 9);
  std::array<Vector2, 24> v{};
  size_t n = 0;
  v[n++] = {-0.85f, -0.65f};
  v[n++] = {0.85f, -0.65f};
  float d = 1e9f;
  // Runs from right to left so the outline continues from the base's right corner. Each valley
  // lies halfway to the next peak, and each tip carries a ball. Only an odd count has a taller
  // middle peak.
  for (int i = peaks - 1; i >= 0; --i) {
    const float x = -1 + 2 * static_cast<float>(i) / static_cast<float>(peaks - 1);
    const bool middle = peaks % 2 == 1 && i == peaks / 2;
    const float top = middle ? 0.72f : 0.55f;
    v[n++] = {x * 0.95f, top};
    if (i > 0) {
      const float between = x - 1.0f / static_cast<float>(peaks - 1);
      v[n++] = {between * 0.95f, -0.05f};
    }
    d = std::min(d, Circle(p, {x * 0.95f, top + 0.1f}, 0.12f));
  }
  return std::min(d, PolygonDistance(p, v.data(), n));
}

float Paw(Vector2 p) {
  // The main pad is wider than tall: distance in a squashed space, scaled back.
  const Vector2 q(p.x / 1.2f, p.y + 0.4f);
  float d = glm::length(q) - 0.45f;
  const Vector2 toes[4] = {{-0.62f, 0.18f}, {-0.23f, 0.55f}, {0.23f, 0.55f}, {0.62f, 0.18f}};
  for (const Vector2& t : toes)
    d = std::min(d, Circle(p, t, 0.22f));
  return d;
}

float Clover(Vector2 p) {
  float d = 1e9f;
  for (int i = 0; i < 4; ++i) {
    const float a = kPi * 0.5f * static_cast<float>(i) + kPi * 0.25f;
    d = std::min(d, Circle(p, Vector2(std::cos(a), std::sin(a)) * 0.42f, 0.36f));
  }
  const Vector2 stem[4] = {{-0.06f, 0}, {0.06f, 0}, {0.38f, -0.95f}, {0.26f, -0.95f}};
  return std::min(d, PolygonDistance(p, stem, 4));
}

float Moon(Vector2 p, float bite) {
  // The larger of the disc's distance and the negated bite's keeps what is in the disc but outside
  // the bite. A bite of 0.45 cuts with radius 0.68.
  return std::max(Circle(p, {0, 0}, 1), -Circle(p, {0.45f, 0.25f}, 0.5f + 0.4f * bite));
}

float Distance(const TextureLayer& l, Vector2 p) {
  switch (l.shape) {
    case EmblemShape::Circle:
      return Circle(p, {0, 0}, 1);
    case EmblemShape::Ring: {
      const float inner = std::clamp(l.innerRatio, 0.0f, 0.98f);
      // Distance from the ring's middle radius less half its thickness: an inner radius of 0.45
      // gives |r - 0.725| - 0.275, which is zero at 0.45 and at 1.
      return std::abs(glm::length(p) - (1 + inner) * 0.5f) - (1 - inner) * 0.5f;
    }
    case EmblemShape::Star:
      return Star(p, l.points, std::clamp(l.innerRatio, 0.1f, 1.0f));
    case EmblemShape::Diamond: {
      const Vector2 v[4] = {{0, 1}, {0.72f, 0}, {0, -1}, {-0.72f, 0}};
      return PolygonDistance(p, v, 4);
    }
    case EmblemShape::Heart:
      return Heart(p);
    case EmblemShape::Crown:
      return Crown(p, l.points);
    case EmblemShape::Paw:
      return Paw(p);
    case EmblemShape::Clover:
      return Clover(p);
    case EmblemShape::Moon:
      return Moon(p, std::clamp(l.innerRatio, 0.0f, 1.0f));
  }
  return 1;
}

}  // namespace

Color PaintEmblem(const TextureLayer& l, Vector2 uv, float pixel) {
  const float half = std::max(l.size, 1e-4f) * 0.5f;
  // Into the shape's unit square: y up, turned clockwise by `rotation`.
  const float a = glm::radians(l.rotation);
  const Vector2 d = Vector2(uv.x - l.center.x, l.center.y - uv.y) / half;
  // Turning the sample point counter-clockwise turns the shape clockwise. At 90 degrees the point
  // to the right, (1, 0), reads the shape at (0, 1), so its top shows on the right.
  const Vector2 p(d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a));
  const float dist = Distance(l, p) * half;  // in texture units
  // The fade is centred on the outline, where alpha is halved, and spans at least one texel.
  const float edge = std::max(pixel, l.softness) * 0.5f;
  Color c = l.color;
  c.a *= 1 - Smooth(-edge, edge, dist);
  if (c.a <= 0 || l.emboss <= 0) return c;
  // Emboss: a bevel a few percent of the emblem wide, its slope facing up-left lit, the
  // opposite slope shaded.
  const float bevel = half * 0.12f;
  // 1 at the outline, falling to 0 at the bevel's depth. With size 0.6 the bevel is 0.036 deep, so
  // a point 0.009 inside gets 0.75.
  const float slope = 1 - Math::Clamp01(-dist / bevel);
  if (slope <= 0) return c;
  const float h = 0.01f;
  // Central differences give the outward direction, as distance grows away from the shape. Only
  // the direction is used, so the step size is not divided out.
  const Vector2 grad(Distance(l, p + Vector2(h, 0)) - Distance(l, p - Vector2(h, 0)),
                     Distance(l, p + Vector2(0, h)) - Distance(l, p - Vector2(0, h)));
  const float len = glm::length(grad);
  if (len <= 0) return c;
  const float light = glm::dot(grad / len, glm::normalize(Vector2(-1, 1)));
  // Facing up-left gives a positive shade towards white, facing down-right a negative one towards
  // black, at most 60% of the way.
  const float shade = light * slope * std::min(l.emboss, 1.0f) * 0.6f;
  const float target = shade > 0 ? 1.0f : 0.0f;
  c.r = Math::Lerp(c.r, target, std::abs(shade));
  c.g = Math::Lerp(c.g, target, std::abs(shade));
  c.b = Math::Lerp(c.b, target, std::abs(shade));
  return c;
}

}  // namespace texture_detail
