// Text laid out with the game's fonts: every term of every language has its glyphs, lines
// wrap inside the width, alignment and truncation place the lines where they belong.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/locale/Localization.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UITestTools.h"
#include "support/EngineFixture.h"

namespace {

// One atlas page serves both the sprites and the glyphs, and no renderer takes part. A test makes
// a label, sets its overflow or alignment, calls Build and then reads layout_ directly or through
// Ink(). Since layout_ is a single shared object, a test that builds more than once has to read
// each result before the next Build.
class TextLayoutTest : public EngineFixture {
 protected:
  // Members are constructed in the order they are declared, so page_ has to stay above sprites_
  // and font_, which are handed it here. The result of Load is not looked at in the constructor;
  // FontsLoad checks it through isLoaded().
  TextLayoutTest() : page_(1024, 1024), sprites_(page_), font_(page_) { font_.Load(); }

  // No rect is set on the label because these tests pass one straight to Build. Only the two tests
  // of the TextFits helper need a RectTransform of their own.
  Text* MakeText(const std::string& content, int size = 40) {
    Text* t = GameObject::Create("Label")->AddComponent<Text>();
    t->text = content;
    t->fontSize = size;
    return t;
  }

  // The ink's bounds over every quad laid out (a glyph's quad has its field's margin).
  Rect Ink() const {
    const auto& quads = layout_.quads();
    if (quads.empty()) return {};
    // The bounds start inside out, so the first quad replaces all four. An empty layout has
    // already returned, so these values never reach a caller.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const TextQuad& q : quads) {
      // The margin is counted in field texels, so it is scaled to the quad's size before it is
      // taken off: a spread of 8 at a scale of 0.5 would move each side in by 4. A sprite's quad
      // has no glyph and counts in full.
      const float margin = q.glyph ? FontAtlas::kSpread * q.scale : 0.0f;
      x0 = std::min(x0, q.rect.xMin() + margin);
      y0 = std::min(y0, q.rect.yMin() + margin);
      x1 = std::max(x1, q.rect.xMax() - margin);
      y1 = std::max(y1, q.rect.yMax() - margin);
    }
    return Rect::MinMax(x0, y0, x1, y1);
  }

  AtlasPage page_;
  SpriteAtlas sprites_;
  FontAtlas font_;
  TextLayout layout_;
};

TEST_F(TextLayoutTest, FontsLoad) {
  ASSERT_TRUE(font_.isLoaded());
  // Both metrics are measured from the baseline with up as positive, so the descender is a
  // negative number.
  EXPECT_GT(font_.ascender(), 0.0f);
  EXPECT_LT(font_.descender(), 0.0f);
}

class EveryLanguage : public TextLayoutTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EveryLanguage, EveryTermHasAllItsGlyphs) {
  ASSERT_TRUE(Localization::LoadFile(std::string(PT_ASSET_DIR) + "/localization/terms.csv"));
  // A known key is looked up first, so a table that loaded without its terms stops the test here
  // instead of failing once per term.
  ASSERT_TRUE(Localization::HasTerm("menu_play"));
  const std::string language = GetParam();
  Text* text = MakeText("");
  int terms = 0;
  // The terms are the table's first column; their texts come through the table itself.
  std::ifstream csv(std::string(PT_ASSET_DIR) + "/localization/terms.csv");
  std::string line;
  // Drops the header row, which would otherwise be looked up as a term.
  std::getline(csv, line);
  while (std::getline(csv, line)) {
    // A line without a comma is taken whole, because substr then runs to the end. A blank line or
    // one that begins with a comma gives an empty key and is skipped.
    const std::string term = line.substr(0, line.find(','));
    if (term.empty()) continue;
    text->text = Localization::Get(term, language);
    layout_.Build(*text, {0, 0, 900, 400}, font_, sprites_);
    EXPECT_EQ(layout_.missingGlyphs(), 0) << term << " in " << language << ": " << text->text;
    ++terms;
  }
  // Without this the test would pass when the file could not be opened, as the loop would then
  // check nothing.
  EXPECT_GT(terms, 10);
}

INSTANTIATE_TEST_SUITE_P(Terms, EveryLanguage,
                         ::testing::Values("en", "fr", "de", "it", "es", "pt", "ru", "id", "ja",
                                           "ko", "zh-CN", "zh-TW"),
                         [](const auto& param) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so zh-CN has to become zh_CN.
                           std::string name = param.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST_F(TextLayoutTest, MissingCharacterIsCountedAndWarned) {
  AllowProblems();
  Text* text = MakeText("A\xF0\x9F\x9B\xB8");  // a character no font has (U+1F6F8)
  layout_.Build(*text, {0, 0, 400, 100}, font_, sprites_);
  // The four bytes are one code point and count once; the A before them is found and adds nothing.
  EXPECT_EQ(layout_.missingGlyphs(), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "U+1F6F8"));
}

// minLines is a lower bound, so a text that wraps onto more lines still passes. The name becomes
// part of the test's name, so it has to be unique and made of letters, digits or underscores.
struct WrapCase {
  const char* name;
  const char* text;
  float width;
  int minLines;
};

class Wrapping : public TextLayoutTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(Wrapping, LinesStayInsideTheWidth) {
  const WrapCase& c = GetParam();
  Text* text = MakeText(c.text);
  // Lines may run past the 200 units of height, so none is cut and lineCount() reports the whole
  // wrap.
  text->verticalOverflow = Text::VerticalWrapMode::Overflow;
  const Rect rect{0, 0, c.width, 200};
  layout_.Build(*text, rect, font_, sprites_);
  EXPECT_GE(layout_.lineCount(), c.minLines);
  const Rect ink = Ink();
  // Ink may stick out 4 units on either side, so in the 300 wide case it can lie anywhere from -4
  // to 304.
  EXPECT_GE(ink.xMin(), rect.xMin() - 4.0f);
  EXPECT_LE(ink.xMax(), rect.xMax() + 4.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Wrapping,
    ::testing::Values(WrapCase{"Words", "the quick brown fox jumps over the lazy dog", 300, 3},
                      WrapCase{"OneLongWord", "Supercalifragilisticexpialidocious", 200, 3},
                      WrapCase{"Chinese",
                               "\xe7\xae\x80\xe4\xbd\x93\xe4\xb8\xad\xe6\x96\x87"
                               "\xe7\xae\x80\xe4\xbd\x93\xe4\xb8\xad\xe6\x96\x87",
                               130, 3},
                      WrapCase{"WithSprites", "+1200<sprite=0> +35<sprite=1> <sprite=2>", 240, 2}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(TextLayoutTest, OverflowKeepsOneLine) {
  Text* text = MakeText("the quick brown fox jumps over the lazy dog");
  text->horizontalOverflow = Text::HorizontalWrapMode::Overflow;
  layout_.Build(*text, {0, 0, 100, 200}, font_, sprites_);
  EXPECT_EQ(layout_.lineCount(), 1);
  // The rect is only 100 wide, so ink over 400 shows that the line really ran on and was not just
  // cut down to one.
  EXPECT_GT(Ink().width, 400.0f);
}

// The same label is built twice. With 500 units of height the three breaks give four lines; with
// 100 the lines that are cut also leave lineCount().
TEST_F(TextLayoutTest, LineBreaksAndTruncation) {
  Text* text = MakeText("one\ntwo\nthree\nfour");
  layout_.Build(*text, {0, 0, 500, 500}, font_, sprites_);
  EXPECT_EQ(layout_.lineCount(), 4);
  // Room for two lines of 40 px text: the rest is cut.
  layout_.Build(*text, {0, 0, 500, 100}, font_, sprites_);
  EXPECT_EQ(layout_.lineCount(), 2);
}

// Here y grows upwards: text aligned to the top has its ink near 300 and text aligned to the
// bottom has it near 0.
TEST_F(TextLayoutTest, AlignmentPlacesTheInk) {
  Text* text = MakeText("Hi");
  const Rect rect{0, 0, 600, 300};
  text->alignment = TextAnchor::UpperLeft;
  layout_.Build(*text, rect, font_, sprites_);
  const Rect upperLeft = Ink();
  EXPECT_LT(upperLeft.xMin(), 10.0f);
  EXPECT_GT(upperLeft.yMax(), 250.0f);

  text->alignment = TextAnchor::MiddleCenter;
  layout_.Build(*text, rect, font_, sprites_);
  EXPECT_NEAR(Ink().center().x, 300.0f, 6.0f);
  EXPECT_NEAR(Ink().center().y, 150.0f, 12.0f);

  text->alignment = TextAnchor::LowerRight;
  layout_.Build(*text, rect, font_, sprites_);
  EXPECT_GT(Ink().xMax(), 590.0f);
  EXPECT_LT(Ink().yMin(), 30.0f);
}

TEST_F(TextLayoutTest, SizeTagAndBestFit) {
  Text* text = MakeText("a<size=80>a</size>");
  layout_.Build(*text, {0, 0, 600, 200}, font_, sprites_);
  ASSERT_EQ(layout_.quads().size(), 2u);
  // The field margin inside both heights grows with the font size too, so it need not be removed:
  // 80 over the label's 40 gives 2.
  EXPECT_NEAR(layout_.quads()[1].rect.height / layout_.quads()[0].rect.height, 2.0f, 0.15f);

  Text* fit = MakeText("Collect every coin", 100);
  fit->bestFit = true;
  fit->resizeTextMinSize = 20;
  fit->resizeTextMaxSize = 100;
  fit->horizontalOverflow = Text::HorizontalWrapMode::Overflow;
  layout_.Build(*fit, {0, 0, 300, 100}, font_, sprites_);
  // With wrapping off the whole sentence has to fit 300 units on one line, which forces the size
  // from 100 to below 40, but not past the minimum of 20.
  EXPECT_LT(layout_.fontSize(), 40.0f);
  EXPECT_GE(layout_.fontSize(), 20.0f);
  EXPECT_LE(Ink().width, 304.0f);
}

TEST_F(TextLayoutTest, RichTextColourReachesItsGlyphsOnly) {
  Text* text = MakeText("a<color=#FF0000>b</color>c");
  layout_.Build(*text, {0, 0, 600, 200}, font_, sprites_);
  // Tags produce no quads, so index 1 is the b. The closing tag ends the colour, which leaves the
  // c without one, like the a.
  ASSERT_EQ(layout_.quads().size(), 3u);
  EXPECT_FALSE(layout_.quads()[0].hasColor);
  EXPECT_TRUE(layout_.quads()[1].hasColor);
  EXPECT_EQ(layout_.quads()[1].color, (Color{1, 0, 0, 1}));
  EXPECT_FALSE(layout_.quads()[2].hasColor);
}

// Three things make fits() false here: a line that is cut, a word split between letters and a line
// wider than the rect. The second and third cases share text and width, so only the height, 140
// against 60, decides between them. The split word has 400 units of height, so the split alone
// fails it.
TEST_F(TextLayoutTest, FitsOnlyWhenEveryLineIsShownWholeAndInsideTheRect) {
  struct Case {
    const char* name;
    const char* text;
    float width, height;
    int size;
    bool overflow;  // one line, no wrapping
    bool fits;
  } cases[] = {
      {"short word", "Play", 400, 100, 40, false, true},
      {"words wrap onto lines that fit", "Watch a video", 260, 140, 40, false, true},
      {"a line too many", "Watch a video", 260, 60, 40, false, false},
      {"a long word split between letters", "Einstellungen", 200, 400, 64, false, false},
      {"a single line wider than its rect", "Einstellungen", 200, 200, 64, true, false},
      {"Chinese may break anywhere", "\xe7\xae\x80\xe4\xbd\x93\xe4\xb8\xad\xe6\x96\x87", 100, 110,
       40, false, true},
      {"an icon counts in the width", "1200<sprite=0>", 105, 60, 40, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Text* text = MakeText(c.text, c.size);
    if (c.overflow) text->horizontalOverflow = Text::HorizontalWrapMode::Overflow;
    layout_.Build(*text, {0, 0, c.width, c.height}, font_, sprites_);
    EXPECT_EQ(layout_.fits(), c.fits);
  }
}

TEST_F(TextLayoutTest, BestFitShrinksALongWordRatherThanSplitIt) {
  // A Russian and a German label in a button's caption rect.
  for (const char* word : {"\xd0\x9d\xd0\xb0\xd1\x81\xd1\x82\xd1\x80\xd0\xbe\xd0\xb9\xd0\xba"
                           "\xd0\xb8",  // "Настройки"
                           "Einstellungen"}) {
    SCOPED_TRACE(word);
    Text* text = MakeText(word, 64);
    text->bestFit = true;
    text->resizeTextMinSize = 24;
    text->resizeTextMaxSize = 64;
    // Tall enough for two lines: only the split word stops the full size.
    layout_.Build(*text, {0, 0, 240, 200}, font_, sprites_);
    // One line at a size below 64 shows that the word was shrunk and not split. The 244 is the
    // rect's 240 plus the usual 4 units of slack.
    EXPECT_EQ(layout_.lineCount(), 1);
    EXPECT_LT(layout_.fontSize(), 64.0f);
    EXPECT_TRUE(layout_.fits());
    EXPECT_LE(Ink().width, 244.0f);
  }
}

TEST_F(TextLayoutTest, TextFitsHelperReadsTheLabelsOwnRect) {
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  GameObject* label = GameObject::Create("Caption", canvas->transform());
  auto* rt = label->AddComponent<RectTransform>();
  // With both anchors at one point, sizeDelta is the label's full size, which is why 300 x 90
  // appears in the messages.
  rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
  rt->sizeDelta = {300, 90};
  Text* text = label->AddComponent<Text>();
  text->fontSize = 64;
  text->text = "Play";
  std::string why;
  EXPECT_TRUE(UITestTools::TextFits(*text, &why)) << why;
  EXPECT_EQ(why, "");

  text->text = "Spielen fortsetzen";
  EXPECT_FALSE(UITestTools::TextFits(*text, &why));
  // The text is compared whole: the path from the root, the label's content, its rect and its
  // size.
  EXPECT_EQ(why, "Canvas/Caption: \"Spielen fortsetzen\" does not fit 300 x 90 at size 64");
  // Best fit squeezes it onto one line, but only below the smallest size a phone reads.
  text->bestFit = true;
  // Best fit may go down to 20, but the helper has its own floor of 40, so a size in between fits
  // the rect and is still refused.
  text->resizeTextMinSize = 20;
  text->resizeTextMaxSize = 64;
  EXPECT_FALSE(UITestTools::TextFits(*text, &why));
  EXPECT_NE(why.find("fits 300 x 90 at size"), std::string::npos) << why;
  EXPECT_NE(why.find("below the smallest readable 40"), std::string::npos) << why;
  // Room for two lines: it wraps at a readable size.
  rt->sizeDelta = {300, 110};
  // Two lines now get 55 units each, enough for a size of 40 or more, where the 45 each of the 90
  // high rect were too few.
  EXPECT_TRUE(UITestTools::TextFits(*text, &why)) << why;
}

TEST_F(TextLayoutTest, TextFitsHelperCountsSizeTagsOnScreenOnly) {
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<RectTransform>();
  auto* screen = canvas->AddComponent<Canvas>();
  GameObject* label = GameObject::Create("Caption", canvas->transform());
  label->AddComponent<RectTransform>()->sizeDelta = {700, 200};
  Text* text = label->AddComponent<Text>();
  text->fontSize = 64;
  // The label's own size is 64, so only the tagged characters can fail the size check.
  text->text = "<size=30>Collect the</size> Play";
  std::string why;
  EXPECT_FALSE(UITestTools::TextFits(*text, &why));
  EXPECT_NE(why.find("characters at size 30"), std::string::npos) << why;
  text->text = "<size=44>Collect the</size> Play";
  EXPECT_TRUE(UITestTools::TextFits(*text, &why)) << why;
  // A label in the scene is scaled into the world: its canvas size is not what the eye sees.
  text->text = "<size=30>Collect the</size> Play";
  // Nothing else changes: the text that was refused above passes once its canvas is in the world.
  screen->renderMode = Canvas::RenderMode::WorldSpace;
  EXPECT_TRUE(UITestTools::TextFits(*text, &why)) << why;
}

}  // namespace
