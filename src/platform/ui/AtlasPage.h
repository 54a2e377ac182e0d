#pragma once
// One RGBA texture page shared by the interface's sprites and glyphs, so a whole canvas can
// be drawn from a single texture. Rectangles are packed on shelves; the page remembers which
// rows changed since the renderer last uploaded it. Sprites are packed once at start-up and
// then `Seal()`ed: `ClearToSeal()` gives the rest of the page back (the glyph cache does so
// when it fills up) and leaves the sprites in place.

#include <cstddef>
#include <cstdint>
#include <vector>

class AtlasPage {
 public:
  AtlasPage(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  // Top-left corner of a free `w` × `h` block (with a gap around it); false when full.
  bool Allocate(int w, int h, int& x, int& y);
  void Seal();
  void ClearToSeal();

  uint8_t* PixelAt(int x, int y) { return &pixels_[(static_cast<size_t>(y) * width_ + x) * 4]; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // Rows [yMin, yMax) written since the last TakeDirtyRows; false when none.
  void MarkDirty(int yMin, int yMax);
  bool TakeDirtyRows(int& yMin, int& yMax);
  // Bumped by ClearToSeal: rectangles handed out before are no longer valid.
  uint32_t generation() const { return generation_; }

 private:
  struct Shelf {
    int x = 0, y = 0, height = 0;
  };
  int width_, height_;
  std::vector<uint8_t> pixels_;
  Shelf shelf_;
  Shelf sealedShelf_;
  int dirtyMin_ = 0, dirtyMax_ = 0;
  uint32_t generation_ = 0;
};
