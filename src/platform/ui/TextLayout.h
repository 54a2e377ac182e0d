#pragma once
// Lays a Text's runs out in its rectangle: glyph and inline-sprite quads in the object's own
// pixels, lines broken at spaces and between CJK characters (a word too long for the line is
// broken between letters), aligned, best-fit sized and cut to the lines that fit. One
// TextLayout is reused for every label, so laying out allocates nothing once warmed.

#include <vector>

#include "platform/ui/FontAtlas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteAtlas.h"

class Text;

struct TextQuad {
  Rect rect;
  // Texel rectangle in the atlas page.
  int atlasX = 0, atlasY = 0, atlasWidth = 0, atlasHeight = 0;
  // A glyph's distance field (else a sprite's colours).
  bool glyph = true;
  // Canvas pixels per glyph-field pixel: outlines are measured in the field.
  float scale = 1.0f;
  // A rich-text colour, else the Text's own.
  bool hasColor = false;
  Color color;
};

class TextLayout {
 public:
  // Clears the previous result and lays `text` out inside `rect`.
  void Build(const Text& text, const Rect& rect, FontAtlas& font, const SpriteAtlas& sprites);

  const std::vector<TextQuad>& quads() const { return quads_; }
  // Characters no font has (drawn as boxes).
  int missingGlyphs() const { return missing_; }
  // Lines shown (after vertical truncation).
  int lineCount() const { return shownLines_; }
  // The font size used (best fit may change it).
  float fontSize() const { return fontSize_; }
  // The size of the smallest characters shown: below fontSize() where a size tag shrinks some.
  float smallestSize() const { return smallestSize_; }
  // Whether the text fits its rectangle at that size: every line shown, none wider than the
  // rectangle, and no word broken between letters for want of room.
  bool fits() const { return fits_; }

 private:
  struct Element {
    Glyph glyph;
    const Sprite* sprite = nullptr;
    float relativeSize = 1.0f;
    bool hasColor = false;
    Color color;
    bool space = false;
    bool lineBreak = false;
    bool breakAfter = false;
  };
  struct Line {
    size_t begin = 0, end = 0;
    float width = 0.0f;
    float maxSize = 0.0f;
  };

  void Collect(const Text& text, FontAtlas& font, const SpriteAtlas& sprites);
  // Breaks the elements into lines at `size`; returns the height of all lines. Sets
  // brokeWord_ when a word had to be split between letters.
  float BreakLines(float size, float maxWidth);
  // Whether lines of that total height, just broken, fit inside `rect`.
  bool LinesFit(float height, const Rect& rect) const;
  float Advance(const Element& e, float size) const;
  float LineHeight(const Line& line) const;

  std::vector<Element> elements_;
  std::vector<Line> lines_;
  std::vector<TextQuad> quads_;
  int missing_ = 0;
  int shownLines_ = 0;
  bool brokeWord_ = false;
  bool fits_ = true;
  float fontSize_ = 0.0f;
  float smallestSize_ = 0.0f;
  float ascender_ = 0.0f, descender_ = 0.0f, lineSpacing_ = 1.0f;
};
