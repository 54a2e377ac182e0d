// Image geometry: plain and rounded rectangles, sprites, nine-slices, fills and the raised lip.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/base/Debug.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIBatch.h"

namespace {

constexpr float kPi = 3.14159265f;
// The lip under a raised face is the face's colour this much darker.
constexpr float kLipShade = 0.72f;

void WarnUnknownSprite(const std::string& name) {
  static std::vector<std::string> warned;
  if (std::find(warned.begin(), warned.end(), name) != warned.end()) return;
  warned.push_back(name);
  Debug::LogWarning("UI: no sprite named \"", name, "\"; drawing a plain rectangle");
}

Rect Grow(const Rect& r, float by) {
  return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

}  // namespace

void UIBatch::AddImage(const UIDrawItem& item, const Image& image) {
  const Sprite* sprite = nullptr;
  if (!image.sprite.empty()) {
    sprite = sprites_.Find(image.sprite);
    if (sprite == nullptr) WarnUnknownSprite(image.sprite);
  }
  float radius = 0.0f;
  if (sprite == nullptr) {
    const bool rounded = image.cornerRadius > 0.0f;
    sprite = &sprites_.Get(rounded ? SpriteAtlas::Circle : SpriteAtlas::White);
    radius = image.cornerRadius;
  } else if (sprite->distanceField) {
    // A circle sprite: round corners of the given radius, or a pill or disc.
    radius = image.cornerRadius > 0.0f ? image.cornerRadius : 1e9f;
  }

  Rect rect = item.rect;
  if (image.preserveAspect && !sprite->distanceField && sprite->width > 0 && sprite->height > 0) {
    const float aspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
    const float w = std::min(rect.width, rect.height * aspect);
    const float h = w / aspect;
    rect = {rect.center().x - w * 0.5f, rect.center().y - h * 0.5f, w, h};
  }
  if (image.edgeHeight > 0.0f) {
    const Color& c = item.color;
    AddShape(item, image, *sprite, radius, rect,
             {c.r * kLipShade, c.g * kLipShade, c.b * kLipShade, c.a});
    const float lift = std::min(image.edgeHeight, rect.height * 0.5f);
    rect.y += lift;
    rect.height -= lift;
  }
  AddShape(item, image, *sprite, radius, rect, item.color);
}

void UIBatch::AddShape(const UIDrawItem& item, const Image& image, const Sprite& sprite,
                       float radius, const Rect& rect, const Color& color) {
  const Style style{static_cast<uint8_t>(sprite.distanceField ? 255 : 0), 128, 0};
  const bool filled = image.type == Image::Type::Filled;
  if (filled && image.fillMethod == Image::FillMethod::Radial360) {
    AddRadial(item, image, sprite, rect, color, style);
    return;
  }

  // A 3 × 3 grid: corners keep their size (`corner` pixels showing `border` texels), the
  // edges and middle stretch. A distance-field corner reaches `pad` beyond the rectangle, so
  // its soft edge lies exactly on the rectangle's outline.
  float corner = 0.0f, border = 0.0f, pad = 0.0f;
  if (sprite.distanceField) {
    const float r = std::min({radius, rect.width * 0.5f, rect.height * 0.5f});
    border = sprite.border;
    corner = r * border / SpriteAtlas::kCircleRadius;
    pad = corner - r;
  } else if (image.type == Image::Type::Sliced && sprite.border > 0.0f) {
    border = sprite.border;
    corner = std::min({border, rect.width * 0.5f, rect.height * 0.5f});
  }
  const Rect outer = Grow(rect, pad);

  // What a partial fill keeps (the outline's soft edge stays on the uncut sides).
  Rect keep = Grow(outer, 1.0f);
  if (filled) {
    const float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f) return;
    if (amount < 1.0f) {
      if (image.fillMethod == Image::FillMethod::Horizontal) {
        const float w = rect.width * amount;
        keep = image.fillOrigin == 1
                   ? Rect::MinMax(rect.xMax() - w, keep.yMin(), keep.xMax(), keep.yMax())
                   : Rect::MinMax(keep.xMin(), keep.yMin(), rect.x + w, keep.yMax());
      } else {
        const float h = rect.height * amount;
        keep = image.fillOrigin == 1
                   ? Rect::MinMax(keep.xMin(), rect.yMax() - h, keep.xMax(), keep.yMax())
                   : Rect::MinMax(keep.xMin(), keep.yMin(), keep.xMax(), rect.y + h);
      }
    }
  }

  const float sx = static_cast<float>(sprite.x), sy = static_cast<float>(sprite.y);
  const float sw = static_cast<float>(sprite.width), sh = static_cast<float>(sprite.height);
  if (corner <= 0.0f) {
    // The plain sprite; a white block is sampled inside, away from its neighbours.
    const float inset = &sprite == &sprites_.Get(SpriteAtlas::White) ? 1.0f : 0.0f;
    AddCell(item, {rect, U(sx + inset), V(sy + sh - inset), U(sx + sw - inset), V(sy + inset)},
            keep, color, style);
    return;
  }
  const float xs[4] = {outer.xMin(), outer.xMin() + corner, outer.xMax() - corner, outer.xMax()};
  const float ys[4] = {outer.yMin(), outer.yMin() + corner, outer.yMax() - corner, outer.yMax()};
  const float us[4] = {sx, sx + border, sx + sw - border, sx + sw};
  // Rows go down the page while y goes up the screen.
  const float vs[4] = {sy + sh, sy + sh - border, sy + border, sy};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      const Cell cell{Rect::MinMax(xs[i], ys[j], xs[i + 1], ys[j + 1]), U(us[i]), V(vs[j]),
                      U(us[i + 1]), V(vs[j + 1])};
      AddCell(item, cell, keep, color, style);
    }
  }
}

void UIBatch::AddRadial(const UIDrawItem& item, const Image& image, const Sprite& sprite,
                        const Rect& rect, const Color& color, Style style) {
  const float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
  if (amount <= 0.0f || rect.width <= 0 || rect.height <= 0) return;
  // A disc's field fills its cell only up to its radius: map the rectangle onto the disc.
  const float inset = sprite.distanceField ? SpriteAtlas::kCircleSpread : 0.0f;
  const float u0 = static_cast<float>(sprite.x) + inset;
  const float u1 = static_cast<float>(sprite.x + sprite.width) - inset;
  const float vTop = static_cast<float>(sprite.y) + inset;
  const float vBottom = static_cast<float>(sprite.y + sprite.height) - inset;
  const Vector2 c = rect.center();
  const Vector2 half = rect.size() * 0.5f;
  const auto uvOf = [&](Vector2 p) {
    const float tx = (p.x - rect.x) / rect.width, ty = (p.y - rect.y) / rect.height;
    return Vector2(U(u0 + (u1 - u0) * tx), V(vBottom + (vTop - vBottom) * ty));
  };
  // Where a ray from the centre at `angle` leaves the rectangle.
  const auto edgeAt = [&](float angle) {
    const Vector2 d(std::cos(angle), std::sin(angle));
    const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f;
    const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f;
    return c + d * std::min(tx, ty);
  };
  const float starts[4] = {-kPi * 0.5f, 0.0f, kPi * 0.5f, kPi};
  const float start = starts[std::clamp(image.fillOrigin, 0, 3)];
  const float sweep = amount * 2.0f * kPi * (image.fillClockwise ? -1.0f : 1.0f);
  const float cornerAngle = std::atan2(half.y, half.x);
  const float corners[4] = {cornerAngle, kPi - cornerAngle, kPi + cornerAngle,
                            2 * kPi - cornerAngle};

  // Wedges from the centre, split at the rectangle's corners so each lies on one side.
  float from = start;
  const float end = start + sweep;
  const float dir = sweep < 0 ? -1.0f : 1.0f;
  while ((end - from) * dir > 1e-5f) {
    float to = end;
    for (int turn = -2; turn <= 2; ++turn) {
      for (float a : corners) {
        const float candidate = a + static_cast<float>(turn) * 2.0f * kPi;
        if ((candidate - from) * dir > 1e-5f && (to - candidate) * dir > 0) to = candidate;
      }
    }
    const Vector2 p0 = edgeAt(from), p1 = edgeAt(to);
    const Vector2 local[4] = {c, p0, p1, p1};
    const Vector2 uv[4] = {uvOf(c), uvOf(p0), uvOf(p1), uvOf(p1)};
    AddQuad(item, local, uv, color, style);
    from = to;
  }
}
