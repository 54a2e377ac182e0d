#pragma once
// The geometry of one canvas: every draw item of Canvas::CollectDrawItems turned into quads
// in canvas pixels, from the one atlas page, and cut into as few draw ranges as the masks
// allow (a range changes only where the stencil state does). The vertex and range lists are
// reused, so rebuilding allocates nothing once they have grown. Fingerprint() tells the
// renderer whether a canvas changed at all since it was last built.

#include <cstdint>
#include <vector>

#include "platform/render/CanvasDraw.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/TextLayout.h"

class Image;
class Text;

class UIBatch {
 public:
  UIBatch(FontAtlas& font, const SpriteAtlas& sprites) : font_(font), sprites_(sprites) {}

  // Clears the lists and builds the geometry of `items`.
  void Build(const std::vector<UIDrawItem>& items);

  const std::vector<UIVertex>& vertices() const { return vertices_; }
  const std::vector<UIDrawRange>& ranges() const { return ranges_; }
  bool usesStencil() const { return usesStencil_; }

  // A hash of everything the geometry of `items` depends on.
  uint64_t Fingerprint(const std::vector<UIDrawItem>& items) const;

 private:
  struct Style {
    uint8_t mode = 0, edge = 128, softness = 0;
  };
  struct Cell {
    Rect rect;
    float u0, v0, u1, v1;  // u0, v0 at the rect's bottom-left
  };

  void Add(const UIDrawItem& item);
  void AddImage(const UIDrawItem& item, const Image& image);
  void AddShape(const UIDrawItem& item, const Image& image, const Sprite& sprite, float radius,
                const Rect& rect, const Color& color);
  void AddRadial(const UIDrawItem& item, const Image& image, const Sprite& sprite, const Rect& rect,
                 const Color& color, Style style);
  void AddText(const UIDrawItem& item, const Text& text);
  // A cell, cut to `keep` (local pixels), through the item's matrix.
  void AddCell(const UIDrawItem& item, Cell cell, const Rect& keep, const Color& color,
               Style style);
  void AddQuad(const UIDrawItem& item, const Vector2 local[4], const Vector2 uv[4],
               const Color& color, Style style);
  void SetState(UIDrawRange::Stencil stencil, int ref, bool colorWrite);
  float U(float texel) const;
  float V(float texel) const;

  FontAtlas& font_;
  const SpriteAtlas& sprites_;
  TextLayout layout_;
  std::vector<UIVertex> vertices_;
  std::vector<UIDrawRange> ranges_;
  bool usesStencil_ = false;
};
