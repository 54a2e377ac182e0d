// The CJK fallback has no bold face, so a line mixing it with the bold Latin font would read as
// two weights unless its strokes are thickened: measured here in the glyph fields themselves,
// where the shader finds the edge (field value 128).

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/FontAtlas.h"
#include "support/EngineFixture.h"

namespace {

class GlyphWeight : public EngineFixture {
 protected:
  GlyphWeight() : page_(1024, 1024), font_(page_) { font_.Load(); }

  // Stroke widths (texels inside the edge) of every run of ink along the rows (`across`: the
  // widths of vertical stems) or the columns (the thickness of horizontal strokes).
  std::vector<int> Runs(const Glyph& g, bool across) {
    std::vector<int> runs;
    const int lines = across ? g.height : g.width;
    const int length = across ? g.width : g.height;
    for (int a = 0; a < lines; ++a) {
      int run = 0;
      for (int b = 0; b <= length; ++b) {
        const bool ink = b < length && (across ? Field(g, b, a) : Field(g, a, b)) >= 128;
        if (ink) {
          ++run;
        } else if (run > 0) {
          runs.push_back(run);
          run = 0;
        }
      }
    }
    return runs;
  }

  // The mean stroke of a few characters, over runs no wider than a stroke can be (a run along
  // a bar or across a joint is not one).
  float MeanStroke(std::u32string_view chars, bool across) {
    float sum = 0.0f;
    int count = 0;
    for (char32_t c : chars) {
      const Glyph& g = font_.GetGlyph(c);
      EXPECT_FALSE(g.missing);
      for (int run : Runs(g, across)) {
        if (run > FontAtlas::kBaseSize / 3) continue;
        sum += static_cast<float>(run);
        ++count;
      }
    }
    return count > 0 ? sum / static_cast<float>(count) : 0.0f;
  }

  int Field(const Glyph& g, int x, int y) { return page_.PixelAt(g.x + x, g.y + y)[3]; }

  AtlasPage page_;
  FontAtlas font_;
};

TEST_F(GlyphWeight, CjkStrokesMatchTheBoldLatinStems) {
  ASSERT_TRUE(font_.isLoaded());
  // Latin stems from the bold font; CJK from the fallback (hanzi, kanji, kana).
  const float latinStem = MeanStroke(U"Illnmh", true);
  const float latinBar = MeanStroke(U"EFT", false);
  const float cjkStem = MeanStroke(U"中十设定音あア", true);
  const float cjkBar = MeanStroke(U"十三王工", false);
  ASSERT_GT(latinStem, 0.0f);
  // Unthickened, the fallback's stems are little more than half the bold font's.
  EXPECT_NEAR(cjkStem / latinStem, 1.0f, 0.15f) << cjkStem << " vs " << latinStem;
  // Horizontals stay a little lighter, as a bold CJK face draws them, but clearly bold.
  EXPECT_GE(cjkBar / latinBar, 0.6f) << cjkBar << " vs " << latinBar;
  EXPECT_LE(cjkBar, cjkStem);
}

TEST_F(GlyphWeight, ThickenedGlyphsKeepTheirSpacing) {
  // A square character sits centred in its advance; thickening grows it to the right, so the
  // pen must move on by as much or the gap to the next character closes.
  for (char32_t c : {U'中', U'口', U'国'}) {
    const Glyph& g = font_.GetGlyph(c);
    const float inkLeft = g.left + static_cast<float>(FontAtlas::kSpread);
    const float inkRight = g.left + static_cast<float>(g.width - FontAtlas::kSpread);
    EXPECT_NEAR(g.advance - inkRight, inkLeft, 1.0f)
        << "U+" << std::hex << static_cast<uint32_t>(c);
  }
}

}  // namespace
