/*
 * Turns draw items, in order, into four vertices per quad and into ranges of quads that share a
 * stencil state. Add chooses the state first and then emits the image or text, because AddQuad
 * counts each quad into the last range. Text passes through the shared layout_, and its cells are
 * cut and mapped to the atlas before they reach the vertex list. Fingerprint hashes the inputs
 * without building anything, so it can be compared cheaply between frames.
 */
#include "platform/ui/UIBatch.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

// Rounds to nearest: 0.5 becomes 128, the same value as a glyph's default edge.
uint8_t Byte(float v) {
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// FNV-1a over plain values.
class Hasher {
 public:
  template <typename T>
  void Add(const T& value) {
    // Hashes the raw bytes, so T must have no padding, whose contents could differ between equal
    // values. That is why rectangles and colours are added field by field.
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes)
      Mix(b);
  }
  void AddText(std::string_view s) {
    // The length goes first so that "ab" then "c" does not hash like "a" then "bc".
    Add(s.size());
    for (char c : s)
      Mix(static_cast<unsigned char>(c));
  }
  void AddRect(const Rect& r) {
    Add(r.x);
    Add(r.y);
    Add(r.width);
    Add(r.height);
  }
  void AddColor(const Color& c) {
    Add(c.r);
    Add(c.g);
    Add(c.b);
    Add(c.a);
  }
  uint64_t value() const { return hash_; }

 private:
  void Mix(unsigned char b) {
    hash_ ^= b;
    hash_ *= 1099511628211ull;
  }
  uint64_t hash_ = 14695981039346656037ull;
};

// A field that affects geometry must be listed here, or changing it alone leaves the fingerprint
// as it was.
void HashContent(Hasher& h, const Graphic& graphic) {
  if (const auto* image = dynamic_cast<const Image*>(&graphic)) {
    h.AddText(image->sprite);
    h.Add(image->type);
    h.Add(image->cornerRadius);
    h.Add(image->fillMethod);
    h.Add(image->fillOrigin);
    h.Add(image->fillAmount);
    h.Add(image->fillClockwise);
    h.Add(image->preserveAspect);
    h.Add(image->edgeHeight);
  } else if (const auto* text = dynamic_cast<const Text*>(&graphic)) {
    h.AddText(text->text);
    h.Add(text->fontSize);
    h.Add(text->alignment);
    h.Add(text->richText);
    h.Add(text->lineSpacing);
    h.Add(text->horizontalOverflow);
    h.Add(text->verticalOverflow);
    h.Add(text->bestFit);
    h.Add(text->resizeTextMinSize);
    h.Add(text->resizeTextMaxSize);
    h.Add(text->outlineWidth);
    h.AddColor(text->outlineColor);
    h.AddColor(text->shadowColor);
    h.Add(text->shadowOffset.x);
    h.Add(text->shadowOffset.y);
  }
}

}  // namespace

uint64_t UIBatch::Fingerprint(const std::vector<UIDrawItem>& items) const {
  Hasher h;
  // Texture coordinates are divided by the page's size, so the page's state counts as an input
  // too.
  h.Add(font_.page().generation());
  for (const UIDrawItem& item : items) {
    h.Add(item.kind);
    h.Add(item.graphic);
    for (int c = 0; c < 3; ++c) {
      for (int r = 0; r < 3; ++r)
        h.Add(item.toCanvas[c][r]);
    }
    h.AddRect(item.rect);
    h.AddColor(item.color);
    h.Add(item.alpha);
    h.Add(item.drawColor);
    h.Add(item.clipped);
    h.AddRect(item.clip);
    h.Add(item.stencil);
    if (item.graphic != nullptr) HashContent(h, *item.graphic);
  }
  return h.value();
}

void UIBatch::Build(const std::vector<UIDrawItem>& items) {
  vertices_.clear();
  ranges_.clear();
  usesStencil_ = false;
  for (const UIDrawItem& item : items)
    Add(item);
  // Ranges are opened before it is known whether their item yields a quad, so the empty ones go at
  // the end. Neighbours left with equal states are not merged.
  ranges_.erase(std::remove_if(ranges_.begin(), ranges_.end(),
                               [](const UIDrawRange& r) { return r.quadCount == 0; }),
                ranges_.end());
}

void UIBatch::Add(const UIDrawItem& item) {
  if (item.graphic == nullptr) return;
  switch (item.kind) {
    case UIDrawItem::Kind::Graphic:
      // Nothing to see: fully faded, or clipped away.
      if (item.color.a <= 0.002f) return;
      if (item.clipped && (item.clip.width <= 0 || item.clip.height <= 0)) return;
      SetState(item.stencil > 0 ? UIDrawRange::Stencil::Test : UIDrawRange::Stencil::Off,
               item.stencil, true);
      break;
    // Masks skip the visibility tests above: a fully transparent mask must still write its shape
    // to the stencil.
    case UIDrawItem::Kind::PushMask:
      SetState(UIDrawRange::Stencil::Increment, item.stencil, item.drawColor);
      break;
    case UIDrawItem::Kind::PopMask:
      // Redraws the mask's shape one level up: with item.stencil 0, the push raised the inside
      // from 0 to 1, so the pop must match 1. Colour is off, as the shape is only being erased.
      SetState(UIDrawRange::Stencil::Decrement, item.stencil + 1, false);
      break;
  }
  if (const auto* image = dynamic_cast<const Image*>(item.graphic)) {
    AddImage(item, *image);
  } else if (const auto* text = dynamic_cast<const Text*>(item.graphic)) {
    AddText(item, *text);
  }
}

void UIBatch::SetState(UIDrawRange::Stencil stencil, int ref, bool colorWrite) {
  if (stencil != UIDrawRange::Stencil::Off) usesStencil_ = true;
  const auto quads = static_cast<uint32_t>(vertices_.size() / 4);
  if (!ranges_.empty()) {
    UIDrawRange& last = ranges_.back();
    // The same state as before, so the coming quads extend the last range.
    if (last.stencil == stencil && last.stencilRef == ref && last.colorWrite == colorWrite) return;
  }
  UIDrawRange range;
  range.firstQuad = quads;
  range.stencil = stencil;
  range.stencilRef = ref;
  range.colorWrite = colorWrite;
  ranges_.push_back(range);
}

float UIBatch::U(float texel) const {
  return texel / static_cast<float>(font_.page().width());
}

float UIBatch::V(float texel) const {
  return texel / static_cast<float>(font_.page().height());
}

void UIBatch::AddQuad(const UIDrawItem& item, const Vector2 local[4], const Vector2 uv[4],
                      const Color& color, Style style) {
  UIVertex v;
  v.r = Byte(color.r);
  v.g = Byte(color.g);
  v.b = Byte(color.b);
  v.a = Byte(color.a);
  v.mode = style.mode;
  v.edge = style.edge;
  v.softness = style.softness;
  if (item.clipped) {
    v.clipMinX = item.clip.xMin();
    v.clipMinY = item.clip.yMin();
    v.clipMaxX = item.clip.xMax();
    v.clipMaxY = item.clip.yMax();
  } else {
    // A huge rectangle stands for no clipping, so clipped and unclipped quads can share a draw
    // range.
    v.clipMinX = v.clipMinY = -1e9f;
    v.clipMaxX = v.clipMaxY = 1e9f;
  }
  for (int i = 0; i < 4; ++i) {
    const glm::vec3 p = item.toCanvas * glm::vec3(local[i], 1.0f);
    v.x = p.x;
    v.y = p.y;
    v.u = uv[i].x;
    v.v = uv[i].y;
    vertices_.push_back(v);
  }
  ranges_.back().quadCount += 1;
}

void UIBatch::AddCell(const UIDrawItem& item, Cell cell, const Rect& keep, const Color& color,
                      Style style) {
  const Rect& r = cell.rect;
  // Also guards the divisions by width and height below.
  if (r.width <= 0 || r.height <= 0) return;
  const float x0 = std::max(r.xMin(), keep.xMin()), x1 = std::min(r.xMax(), keep.xMax());
  const float y0 = std::max(r.yMin(), keep.yMin()), y1 = std::min(r.yMax(), keep.yMax());
  if (x1 <= x0 || y1 <= y0) return;
  const auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
  const float tx0 = (x0 - r.x) / r.width, tx1 = (x1 - r.x) / r.width;
  const float ty0 = (y0 - r.y) / r.height, ty1 = (y1 - r.y) / r.height;
  // Texture coordinates are cut in the same proportion as the rectangle: keeping the left 25 of
  // 100 pixels of a cell running from 0.2 to 0.6 ends it at 0.3, so the picture is cropped and not
  // squeezed.
  const float u0 = lerp(cell.u0, cell.u1, tx0), u1 = lerp(cell.u0, cell.u1, tx1);
  const float v0 = lerp(cell.v0, cell.v1, ty0), v1 = lerp(cell.v0, cell.v1, ty1);
  const Vector2 local[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
  const Vector2 uv[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
  AddQuad(item, local, uv, color, style);
}

void UIBatch::AddText(const UIDrawItem& item, const Text& text) {
  layout_.Build(text, item.rect, font_, sprites_);
  const auto& quads = layout_.quads();
  const Color tint = text.tint();
  const auto colorOf = [&](const TextQuad& q) {
    // item.color is used as it stands, while a run's own colour still needs the label's tint and
    // the item's alpha.
    if (!q.hasColor) return item.color;
    Color c = Graphic::Multiply(q.color, tint);
    c.a *= item.alpha;
    return c;
  };
  const auto cellOf = [&](const TextQuad& q, Vector2 offset) {
    // Atlas rows run down the page while y runs up, so the cell's bottom takes the larger atlas
    // row.
    Cell cell{q.rect, U(static_cast<float>(q.atlasX)),
              V(static_cast<float>(q.atlasY + q.atlasHeight)),
              U(static_cast<float>(q.atlasX + q.atlasWidth)), V(static_cast<float>(q.atlasY))};
    cell.rect.x += offset.x;
    cell.rect.y += offset.y;
    return cell;
  };
  const Rect everywhere{-1e9f, -1e9f, 2e9f, 2e9f};
  // The edge of an outline `outlineWidth` pixels out, as a field value.
  const auto grownEdge = [&](const TextQuad& q) {
    // Converts canvas pixels to field pixels: an outline of 2 at scale 0.5 is 4 in the field. The
    // edge then drops from 0.5 by 1 / (2 * kSpread) for each of them, reaching 0 at kSpread,
    // beyond which a wider outline grows no further.
    const float fieldPixels = text.outlineWidth / std::max(q.scale, 1e-3f);
    return Byte(0.5f - fieldPixels / (2.0f * FontAtlas::kSpread));
  };
  // Shadows under every outline, outlines under every glyph, so no neighbour is covered.
  if (text.shadowColor.a > 0.0f) {
    for (const TextQuad& q : quads) {
      if (!q.glyph) continue;
      Color c = text.shadowColor;
      c.a *= colorOf(q).a;
      // With an outline the shadow takes the grown edge as well, so it matches the outlined shape
      // and not the bare glyph.
      const Style style{255, text.outlineWidth > 0 ? grownEdge(q) : uint8_t{128}, 40};
      AddCell(item, cellOf(q, text.shadowOffset), everywhere, c, style);
    }
  }
  if (text.outlineWidth > 0.0f) {
    for (const TextQuad& q : quads) {
      if (!q.glyph) continue;
      Color c = text.outlineColor;
      // Multiplying by the glyph's alpha makes the outline fade together with its letter.
      c.a *= colorOf(q).a;
      AddCell(item, cellOf(q, {0, 0}), everywhere, c, Style{255, grownEdge(q), 0});
    }
  }
  for (const TextQuad& q : quads) {
    if (q.glyph) {
      AddCell(item, cellOf(q, {0, 0}), everywhere, colorOf(q), Style{255, 128, 0});
    } else {
      // Icons keep their own colours; they fade with the label.
      AddCell(item, cellOf(q, {0, 0}), everywhere, {1, 1, 1, item.color.a}, Style{});
    }
  }
}
