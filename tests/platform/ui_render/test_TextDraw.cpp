// Labels drawn with signed-distance glyphs: ink where the text is, in its colour.

#include <gtest/gtest.h>

#include "UIDrawFixture.h"

namespace {

using TextDraw = UIDrawTest;

// Renders labels and judges them by counting pixels, since exact glyph shapes depend on the font.
// Limits are therefore loose minimums, or comparisons between areas or between two frames. InkIn
// counts whatever differs from the background, while checks on colour or edge softness classify
// the pixels themselves. A changed text setting shows only after another Frame.
TEST_F(TextDraw, InkStaysInsideTheRectInTheTextsColour) {
  const Rect rect{10, 100, 140, 60};
  Text* text = MakeText(MakeCanvas(), rect, "Hello", 40, {1, 1, 0, 1});
  text->alignment = TextAnchor::MiddleCenter;
  Frame();
  const int inside = InkIn(rect);
  EXPECT_GT(inside, 400);
  EXPECT_EQ(InkEverywhere(), inside);
  // The strokes' cores are the text's colour.
  int yellow = 0;
  for (int y = 100; y < 160; ++y) {
    for (int x = 10; x < 150; ++x)
      yellow += Near(Pixel(x, y), {1, 1, 0, 1}, 20) ? 1 : 0;
  }
  // Edge pixels blend with the background, so just a third of the ink has to be close to pure
  // yellow.
  EXPECT_GT(yellow, inside / 3);
}

TEST_F(TextDraw, LongTextWrapsWithinItsWidth) {
  const Rect rect{20, 20, 100, 200};
  MakeText(MakeCanvas(), rect, "wrap these words", 24);
  Frame();
  EXPECT_EQ(InkIn({0, 0, 20, kHeight}), 0);
  // The rect ends at x 120, so one column is left as slack.
  EXPECT_EQ(InkIn({121, 0, kWidth - 121.0f, kHeight}), 0);
  // Several lines, from the top down.
  EXPECT_GT(InkIn({20, 190, 100, 30}), 0);
  // The rect's top is y 220, so ink between 140 and 170 must come from a line below the first.
  EXPECT_GT(InkIn({20, 140, 100, 30}), 0);
}

TEST_F(TextDraw, RichTextColourChangesItsGlyphs) {
  Text* text = MakeText(MakeCanvas(), {10, 100, 140, 60}, "<color=#FF0000>HH</color>HH", 40);
  text->alignment = TextAnchor::MiddleCenter;
  Frame();
  int redLeft = 0, whiteRight = 0, redRight = 0;
  for (int y = 100; y < 160; ++y) {
    for (int x = 10; x < 150; ++x) {
      const Rgb p = Pixel(x, y);
      const bool red = p.r > 200 && p.g < 60;
      const bool white = p.r > 200 && p.g > 200;
      // x 80 is the middle of the rect, so four equal centred letters split two and two.
      if (x < 80) redLeft += red;
      if (x >= 80) whiteRight += white, redRight += red;
    }
  }
  EXPECT_GT(redLeft, 100);
  EXPECT_GT(whiteRight, 100);
  EXPECT_EQ(redRight, 0);
}

TEST_F(TextDraw, OutlineAndShadowDrawAroundTheGlyphs) {
  const Rect rect{10, 100, 140, 60};
  Text* text = MakeText(MakeCanvas(), rect, "O", 48);
  text->alignment = TextAnchor::MiddleCenter;
  Frame();
  const int plain = InkIn(rect);
  text->outlineWidth = 3;
  // Black still counts as ink because the background has some blue, about 51 of 255, well over the
  // tolerance of 6.
  text->outlineColor = {0, 0, 0, 1};
  text->shadowColor = {0, 0, 0, 0.5f};
  Frame();
  EXPECT_GT(InkIn(rect), plain + 50);
}

TEST_F(TextDraw, TextIsSharpAtLargeSizes) {
  // A glyph 200 px tall from a 40 px field: its ramp stays about a pixel wide.
  Text* text = MakeText(MakeCanvas(), {0, 0, 160, 240}, "I", 200);
  text->alignment = TextAnchor::MiddleCenter;
  Frame();
  int partial = 0, full = 0;
  for (int x = 0; x < kWidth; ++x) {
    // This row crosses the letter's stem at half height, so it meets just two edges.
    const Rgb p = Pixel(x, 120);
    if (p.r > 240)
      ++full;
    else if (p.r > 20)
      ++partial;
  }
  EXPECT_GT(full, 20);
  // Two edges with about two blended pixels each; a ramp stretched five times along with the glyph
  // would be wider.
  EXPECT_LE(partial, 4);
}

}  // namespace
