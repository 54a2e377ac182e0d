// Rich-text markup into styled runs; anything that is not valid markup stays text.

#include <cmath>
#include <cstdio>
#include <string>

#include "UIFixture.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"

namespace {

// Checks the markup parser by flattening its runs into one compact string, so that a whole parse
// is compared with a single literal. Describe writes each run's kind and style and uses Hex for
// the colours; the parser table and the Text component test share it. The runs are resolved
// against the source, so Describe must get the same text they were parsed from.
std::string Hex(const Color& c) {
  char buf[16];
  // Rounding matters: a channel parsed from 80 hex may come back as slightly under 128 after the
  // multiplication, and plain truncation would then print 7F.
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", static_cast<int>(std::lround(c.r * 255)),
                static_cast<int>(std::lround(c.g * 255)), static_cast<int>(std::lround(c.b * 255)),
                static_cast<int>(std::lround(c.a * 255)));
  return buf;
}

// One line per run: T'text', S<index> or BR, then the style in braces.
std::string Describe(std::string_view source, const std::vector<TextRun>& runs) {
  std::string out;
  for (const TextRun& run : runs) {
    if (!out.empty()) out += " ";
    switch (run.kind) {
      case TextRun::Kind::Text:
        out += "T'" + std::string(run.In(source)) + "'";
        break;
      case TextRun::Kind::Sprite:
        out += "S" + std::to_string(run.sprite);
        break;
      case TextRun::Kind::LineBreak:
        out += "BR";
        break;
    }
    // Size 0 counts as no size set, so an unstyled run gets no braces, while a run with both
    // prints as {20,#FF0000FF}.
    if (run.size != 0 || run.hasColor) {
      out += "{";
      if (run.size != 0) out += std::to_string(run.size);
      if (run.size != 0 && run.hasColor) out += ",";
      if (run.hasColor) out += Hex(run.color);
      out += "}";
    }
  }
  return out;
}

TEST(RichText, ParsesTagsAndKeepsEverythingElseAsText) {
  std::string deep;
  // One more than the nesting the parser accepts: sixteen tags take effect and the seventeenth
  // stays in the text in front of the x.
  for (int i = 0; i < 17; ++i)
    deep += "<size=1>";
  deep += "x";
  const struct {
    std::string text;
    std::string runs;
  } cases[] = {
      {"", ""},
      {"plain", "T'plain'"},
      {"a\nb", "T'a' BR T'b'"},
      {"a\r\nb\n", "T'a' BR T'b' BR"},
      {"<size=40>Big</size> small", "T'Big'{40} T' small'"},
      {"<color=red>R</color>", "T'R'{#FF0000FF}"},
      {"<color=orange>O", "T'O'{#FFA500FF}"},
      {"<color=#00ff0080>G</color>", "T'G'{#00FF0080}"},
      {"<color=#0000FF>left open", "T'left open'{#0000FFFF}"},
      {"<color=red>a<size=20>b</color>c</size>d",
       "T'a'{#FF0000FF} T'b'{20,#FF0000FF} T'c'{20} T'd'"},
      {"Coins <sprite=3> x5", "T'Coins ' S3 T' x5'"},
      {"<color=red><sprite=1></color>", "S1{#FF0000FF}"},
      {"<color=red>a\nb</color>", "T'a'{#FF0000FF} BR{#FF0000FF} T'b'{#FF0000FF}"},
      // Not markup: unknown tags, bad values, closing what is not open, no '>' near.
      {"<b>bold</b>", "T'<b>bold</b>'"},
      {"<size=abc>x", "T'<size=abc>x'"},
      {"<size=-3>x", "T'<size=-3>x'"},
      {"<size=>x", "T'<size=>x'"},
      {"<color=#12345>x", "T'<color=#12345>x'"},
      {"<color=#GG0000>x", "T'<color=#GG0000>x'"},
      {"<color=chartreuse>x", "T'<color=chartreuse>x'"},
      {"<sprite=>x", "T'<sprite=>x'"},
      {"a</color>b</size>", "T'a</color>b</size>'"},
      {"a <size=20 b", "T'a <size=20 b'"},
      {"1 < 2 > 0", "T'1 < 2 > 0'"},
      {"<>", "T'<>'"},
      {"<<size=5>x", "T'<' T'x'{5}"},
      {deep, "T'<size=1>x'{1}"},
  };
  // Some rules the table pins down: size and color close independently, so tags may cross; an
  // unclosed tag holds to the end; "\r\n" is one break; and a final newline adds no empty text
  // run.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Describe(c.text, RichText::Parse(c.text)), c.runs);
  }
}

TEST(RichText, ColorsByNameAndHex) {
  Color c;
  ASSERT_TRUE(RichText::ParseHexColor("#336699CC", c));
  EXPECT_EQ(Hex(c), "#336699CC");
  EXPECT_FALSE(RichText::ParseHexColor("336699", c));
  ASSERT_TRUE(RichText::ColorByName("white", c));
  EXPECT_EQ(Hex(c), "#FFFFFFFF");
  // Names match by exact case, so only the lower-case spelling is a colour.
  EXPECT_FALSE(RichText::ColorByName("Red", c));
}

class TextTest : public UIFixture {};

TEST_F(TextTest, RunsFollowTheTextAndTheRichTextSwitch) {
  auto* label = MakeCanvas()->AddComponent<Text>();
  label->text = "<color=red>1</color>";
  EXPECT_EQ(Describe(label->text, label->runs()), "T'1'{#FF0000FF}");
  label->text = "<size=30>2</size>";
  EXPECT_EQ(Describe(label->text, label->runs()), "T'2'{30}");
  // The text is not assigned again here: flipping the switch alone must make runs() return the
  // same string as one plain run.
  label->richText = false;
  EXPECT_EQ(Describe(label->text, label->runs()), "T'<size=30>2</size>'");
}

}  // namespace
