#pragma once
// Signed-distance glyphs rendered by FreeType on demand into the shared atlas page. One
// rendering serves every size: the shader finds the edge at 0.5 of the field, so text stays
// sharp from 40 to 200 pixels, and outlines and shadows read the field beyond the edge. The
// bold Latin/Cyrillic font comes first; a glyph it lacks (glyph index 0) is taken from the
// CJK fallback font, thickened to the bold font's weight when it has no bold of its own. When
// the page fills up, the glyphs start over on a cleared page.

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/ui/AtlasPage.h"

struct Glyph {
  // Texel rectangle in the page; empty for blank glyphs such as a space.
  int x = 0, y = 0, width = 0, height = 0;
  // From the pen on the baseline to the bitmap's top-left corner, and the pen's advance, in
  // pixels at FontAtlas::kBaseSize (y up).
  float left = 0.0f, top = 0.0f, advance = 0.0f;
  // Neither font has the character: drawn as the first font's missing-glyph box.
  bool missing = false;
};

class FontAtlas {
 public:
  // The size glyphs are rendered at, and the distance (pixels) their fields reach either side
  // of the outline: enough for outlines and soft shadows a few pixels wide.
  static constexpr int kBaseSize = 40;
  static constexpr int kSpread = 6;
  // How far (pixels at kBaseSize) a fallback face with no bold style is thickened, across and
  // up. Measured in the fields at 40 px: the bold font's stems are 7.4 px, its bars 6; the
  // fallback's 4.1 and 3 become 6.6 and 4.2. Horizontals stay lighter, as a bold CJK face
  // draws them, so dense characters keep their counters.
  static constexpr float kFallbackBoldX = 2.5f;
  static constexpr float kFallbackBoldY = 1.25f;
  static constexpr const char* kDefaultFont =
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  static constexpr const char* kDefaultFallback = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

  explicit FontAtlas(AtlasPage& page);
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // Opens both fonts; a font that cannot be opened is warned about by path. True when the
  // first one opened.
  bool Load(const std::string& font = kDefaultFont, const std::string& fallback = kDefaultFallback);
  bool isLoaded() const;

  // The glyph for a character, rendered into the page on first use.
  const Glyph& GetGlyph(char32_t codepoint);

  // Line metrics of the first font at kBaseSize (descender below zero).
  float ascender() const { return ascender_; }
  float descender() const { return descender_; }
  AtlasPage& page() { return page_; }

 private:
  struct FreeType;
  Glyph Render(char32_t codepoint);

  AtlasPage& page_;
  std::unique_ptr<FreeType> ft_;
  std::unordered_map<char32_t, Glyph> glyphs_;
  float ascender_ = kBaseSize * 0.76f;
  float descender_ = -kBaseSize * 0.24f;
};
