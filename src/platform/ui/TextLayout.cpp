/*
 * Turns a Text's runs into positioned quads. Collect flattens the runs into elements whose sizes
 * are relative to the label's own, so BreakLines can try many font sizes without decoding the
 * string again. Build picks the size, breaks the lines, drops those that overflow, then aligns the
 * rest and emits quads from top to bottom. BreakLines leaves its result in lines_ and brokeWord_,
 * which LinesFit and the quad loop read, so the last call must use the final size. The font
 * metrics and line spacing must be set before any breaking, since LineHeight uses them.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <string_view>

#include "platform/ui/Text.h"

namespace {

// Decodes the UTF-8 character at `i` and moves past it; a malformed byte reads as U+FFFD.
char32_t NextCodepoint(std::string_view s, size_t& i) {
  // Requires i < s.size(). The lead byte gives the number of continuation bytes, each adding six
  // bits: C3 A9 starts as 3, then (3 << 6) | 0x29 gives 0xE9.
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  int extra = 0;
  char32_t cp = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  if (i + static_cast<size_t>(extra) >= s.size()) {
    i = s.size();
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char c = byte(i + static_cast<size_t>(k));
    if ((c & 0xC0) != 0x80) {
      // Stops on the offending byte rather than after it, so it is decoded on its own: C3 41 reads
      // as U+FFFD, then 'A'.
      i += static_cast<size_t>(k);
      return 0xFFFD;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

// Scripts written without spaces: a line may break before or after any of their characters.
bool BreaksAnywhere(char32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF);
}

// Sprites stand a little taller than capitals and sit just below the baseline.
constexpr float kSpriteHeight = 1.0f;
constexpr float kSpriteDrop = 0.14f;
constexpr float kSpriteAdvance = 1.08f;

}  // namespace

void TextLayout::Collect(const Text& text, FontAtlas& font, const SpriteAtlas& sprites) {
  elements_.clear();
  missing_ = 0;
  const std::string_view source = text.text;
  const float ownSize = static_cast<float>(std::max(text.fontSize, 1));
  for (const TextRun& run : text.runs()) {
    Element e;
    // A 20-unit run in a 40-unit label gets 0.5, and keeps that proportion when best fit changes
    // the size.
    e.relativeSize = run.size > 0 ? static_cast<float>(run.size) / ownSize : 1.0f;
    e.hasColor = run.hasColor;
    e.color = run.color;
    if (run.kind == TextRun::Kind::LineBreak) {
      e.lineBreak = true;
      elements_.push_back(e);
    } else if (run.kind == TextRun::Kind::Sprite) {
      e.sprite = sprites.ForTextIndex(run.sprite);
      if (e.sprite != nullptr) elements_.push_back(e);
    } else {
      const std::string_view chars = run.In(source);
      for (size_t i = 0; i < chars.size();) {
        char32_t cp = NextCodepoint(chars, i);
        if (cp == '\t') cp = ' ';
        // Skipped before the glyph lookup, so these invisible characters neither take room nor
        // count as missing.
        if (cp < 0x20 || cp == 0x200B || cp == 0xFEFF) continue;
        Element g = e;
        g.glyph = font.GetGlyph(cp);
        g.space = cp == ' ' || cp == 0x3000;
        g.breakAfter = g.space || BreaksAnywhere(cp);
        // Elements only record a break after themselves, so a break before this character is
        // stored on the previous one, even if that came from another run.
        if (BreaksAnywhere(cp) && !elements_.empty()) elements_.back().breakAfter = true;
        if (g.glyph.missing) ++missing_;
        elements_.push_back(g);
      }
    }
  }
}

float TextLayout::Advance(const Element& e, float size) const {
  const float s = size * e.relativeSize;
  if (e.sprite != nullptr) return s * kSpriteAdvance;
  return e.glyph.advance * s / static_cast<float>(FontAtlas::kBaseSize);
}

float TextLayout::LineHeight(const Line& line) const {
  return line.maxSize * (ascender_ - descender_) / static_cast<float>(FontAtlas::kBaseSize) *
         lineSpacing_;
}

float TextLayout::BreakLines(float size, float maxWidth) {
  lines_.clear();
  brokeWord_ = false;
  const size_t n = elements_.size();
  size_t begin = 0;
  float height = 0.0f;
  auto close = [&](size_t end) {
    // maxSize starts at the base size, so an empty line keeps its height and a line of only
    // shrunken text is no lower than a normal one.
    Line line{begin, end, 0.0f, size};
    // Trailing spaces take no room.
    size_t last = end;
    while (last > begin && elements_[last - 1].space)
      --last;
    for (size_t k = begin; k < end; ++k) {
      if (k < last) line.width += Advance(elements_[k], size);
      if (!elements_[k].lineBreak)
        line.maxSize = std::max(line.maxSize, size * elements_[k].relativeSize);
    }
    lines_.push_back(line);
    height += LineHeight(line);
  };
  float x = 0.0f;
  // The value n means that no break has been found on this line yet.
  size_t lastBreak = n;  // the element after which this line may break
  for (size_t i = 0; i < n; ++i) {
    const Element& e = elements_[i];
    if (e.lineBreak) {
      // The break element belongs to neither line. A text ending in one therefore gets a last,
      // empty line from the final close.
      close(i);
      begin = i + 1;
      x = 0.0f;
      lastBreak = n;
      continue;
    }
    const float advance = Advance(e, size);
    // Spaces never wrap; they hang past the edge. The i > begin test leaves at least one element
    // on each wrapped line, so a character wider than maxWidth cannot loop forever.
    if (!e.space && i > begin && x + advance > maxWidth) {
      brokeWord_ = brokeWord_ || lastBreak == n;
      const size_t end = lastBreak != n ? lastBreak + 1 : i;
      close(end);
      begin = end;
      while (begin < n && elements_[begin].space)
        ++begin;
      // Lay the carried-over part again on the new line.
      x = 0.0f;
      lastBreak = n;
      // The loop's ++i then lands on begin. With "aa bb" at 10 per character and a width of 40,
      // the last b overflows: the line closes after the space with width 20, and i becomes 2 so
      // that layout resumes at the first b.
      i = begin - 1;
      continue;
    }
    x += advance;
    if (e.breakAfter) lastBreak = i;
  }
  close(n);
  return height;
}

bool TextLayout::LinesFit(float height, const Rect& rect) const {
  // Half a pixel of slack: sizes are rounded, and a line that exactly fills is fine.
  if (brokeWord_ || height > rect.height + 0.5f) return false;
  return std::all_of(lines_.begin(), lines_.end(),
                     [&](const Line& l) { return l.width <= rect.width + 0.5f; });
}

void TextLayout::Build(const Text& text, const Rect& rect, FontAtlas& font,
                       const SpriteAtlas& sprites) {
  quads_.clear();
  shownLines_ = 0;
  ascender_ = font.ascender();
  descender_ = font.descender();
  lineSpacing_ = text.lineSpacing;
  Collect(text, font, sprites);

  const bool wrap = text.horizontalOverflow == Text::HorizontalWrapMode::Wrap;
  const float maxWidth = wrap ? std::max(rect.width, 1.0f) : 1e30f;
  float size = static_cast<float>(std::max(text.fontSize, 1));
  if (text.bestFit) {
    // The largest size whose lines fit the rectangle.
    int lo = std::max(1, std::min(text.resizeTextMinSize, text.resizeTextMaxSize));
    // If the minimum exceeds the maximum, both ends become the maximum, but at least 1.
    int hi = std::max(lo, text.resizeTextMaxSize);
    const auto fits = [&](int s) {
      return LinesFit(BreakLines(static_cast<float>(s), maxWidth), rect);
    };
    while (lo < hi) {
      // Rounds up so that lo = mid always makes progress: for 10 and 11 it tries 11, where
      // rounding down would try 10 for ever. If no tried size fits, lo stays at the minimum.
      const int mid = (lo + hi + 1) / 2;
      if (fits(mid))
        lo = mid;
      else
        hi = mid - 1;
    }
    size = static_cast<float>(lo);
  }
  fontSize_ = size;
  smallestSize_ = size;
  for (const Element& e : elements_) {
    if (e.sprite == nullptr && !e.space && !e.lineBreak)
      smallestSize_ = std::min(smallestSize_, size * e.relativeSize);
  }
  // Breaks again because the last size tried in the search may not be the chosen one. This judges
  // all lines, before any are cut.
  fits_ = LinesFit(BreakLines(size, maxWidth), rect);

  // Lines below the rectangle are cut (the first always shows).
  float blockHeight = 0.0f;
  size_t shown = 0;
  for (const Line& line : lines_) {
    const float h = LineHeight(line);
    if (shown > 0 && text.verticalOverflow == Text::VerticalWrapMode::Truncate &&
        blockHeight + h > rect.height + 0.5f)
      break;
    blockHeight += h;
    ++shown;
  }
  shownLines_ = static_cast<int>(shown);

  const int anchor = static_cast<int>(text.alignment);
  // The anchors are numbered row by row in threes: LowerCenter, 7, gives column 1 and row 2.
  const int column = anchor % 3;
  const int row = anchor / 3;
  float top = rect.yMax();
  if (row == 1) top = rect.center().y + blockHeight * 0.5f;
  if (row == 2) top = rect.yMin() + blockHeight;

  const float base = static_cast<float>(FontAtlas::kBaseSize);
  for (size_t l = 0; l < shown; ++l) {
    const Line& line = lines_[l];
    const float lineHeight = LineHeight(line);
    // Extra height from line spacing is split evenly above and below the text: a natural 50 at
    // spacing 1.2 makes a line of 60, with 5 above.
    const float baseline = top -
                           (lineHeight - line.maxSize * (ascender_ - descender_) / base) * 0.5f -
                           line.maxSize * ascender_ / base;
    float x = rect.x;
    if (column == 1) x = rect.center().x - line.width * 0.5f;
    if (column == 2) x = rect.xMax() - line.width;
    for (size_t k = line.begin; k < line.end; ++k) {
      const Element& e = elements_[k];
      if (e.lineBreak) continue;
      const float s = size * e.relativeSize;
      TextQuad q;
      q.hasColor = e.hasColor;
      q.color = e.color;
      if (e.sprite != nullptr) {
        const float h = s * kSpriteHeight;
        q.glyph = false;
        // Centres the sprite in its advance: at size 50 it takes 54, with 2 free on either side.
        q.rect = {x + s * (kSpriteAdvance - kSpriteHeight) * 0.5f, baseline - s * kSpriteDrop, h,
                  h};
        q.atlasX = e.sprite->x;
        q.atlasY = e.sprite->y;
        q.atlasWidth = e.sprite->width;
        q.atlasHeight = e.sprite->height;
        quads_.push_back(q);
      } else if (e.glyph.width > 0) {
        const float scale = s / base;
        q.scale = scale;
        // The rect's y is its bottom edge: a glyph with top 30 and height 40 at scale 0.5 starts 5
        // below the baseline.
        q.rect = {x + e.glyph.left * scale,
                  baseline + (e.glyph.top - static_cast<float>(e.glyph.height)) * scale,
                  static_cast<float>(e.glyph.width) * scale,
                  static_cast<float>(e.glyph.height) * scale};
        q.atlasX = e.glyph.x;
        q.atlasY = e.glyph.y;
        q.atlasWidth = e.glyph.width;
        q.atlasHeight = e.glyph.height;
        quads_.push_back(q);
      }
      // Runs for spaces as well, which have advance but need no quad.
      x += Advance(e, size);
    }
    top -= lineHeight;
  }
}
