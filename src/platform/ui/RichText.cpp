/*
 * Splits text into styled runs in one left-to-right pass. Parser::Run looks for line breaks and,
 * with markup on, tags; Apply checks a tag and updates two independent stacks, one for sizes and
 * one for colours; Flush closes the pending text as a run in the style then in force. runStart_
 * marks where the pending text begins and must move past each break or accepted tag.
 */
#include "platform/ui/RichText.h"

#include <array>

namespace {

constexpr int kMaxDepth = 16;
// Longer than any valid tag; a '<' without a '>' this close is plain text.
constexpr size_t kMaxTagLength = 32;

struct NamedColor {
  std::string_view name;
  uint32_t rgba;
};

// Colours are packed as 0xRRGGBBAA. The array length must equal the number of entries: a spare
// slot would have an empty name, and an empty colour value would match it.
constexpr std::array<NamedColor, 23> kColors{{
    {"aqua", 0x00ffffff},    {"black", 0x000000ff},     {"blue", 0x0000ffff},
    {"brown", 0xa52a2aff},   {"cyan", 0x00ffffff},      {"darkblue", 0x0000a0ff},
    {"fuchsia", 0xff00ffff}, {"green", 0x008000ff},     {"grey", 0x808080ff},
    {"gray", 0x808080ff},    {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff}, {"maroon", 0x800000ff},    {"navy", 0x000080ff},
    {"olive", 0x808000ff},   {"orange", 0xffa500ff},    {"purple", 0x800080ff},
    {"red", 0xff0000ff},     {"silver", 0xc0c0c0ff},    {"teal", 0x008080ff},
    {"white", 0xffffffff},   {"yellow", 0xffff00ff},
}};

Color FromRgba(uint32_t v) {
  return {static_cast<float>((v >> 24) & 0xff) / 255.0f,
          static_cast<float>((v >> 16) & 0xff) / 255.0f,
          static_cast<float>((v >> 8) & 0xff) / 255.0f, static_cast<float>(v & 0xff) / 255.0f};
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A positive decimal of at most 4 digits.
bool ParseCount(std::string_view text, int& out) {
  // The four-digit limit caps the value at 9999, so the sum can't overflow.
  if (text.empty() || text.size() > 4) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  out = value;
  return true;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

class Parser {
 public:
  Parser(std::string_view text, std::vector<TextRun>& out) : text_(text), out_(out) {}

  void Run(bool markup) {
    size_t i = 0;
    while (i < text_.size()) {
      const char c = text_[i];
      if (c == '\n' || c == '\r') {
        Flush(i);
        // "\r\n" is one break two bytes wide; a lone '\r' or '\n' is one byte wide.
        const size_t width = c == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n' ? 2 : 1;
        TextRun br = Styled(TextRun::Kind::LineBreak, i, width);
        out_.push_back(br);
        i += width;
        runStart_ = i;
      } else if (c == '<' && markup) {
        // `close` counts from the byte after '<'. With '<' at 1 and a seven-character body, close
        // is 7 and scanning resumes at 1 + 7 + 2 = 10.
        const size_t close = text_.substr(i + 1, kMaxTagLength).find('>');
        if (close != std::string_view::npos &&
            Apply(i, text_.substr(i + 1, close), i + close + 2)) {
          i += close + 2;
          runStart_ = i;
        } else {
          // Only the '<' is passed over, so a valid tag starting inside the rejected stretch is
          // still found.
          ++i;
        }
      } else {
        ++i;
      }
    }
    Flush(text_.size());
  }

 private:
  // Copies the innermost open size and colour into the run; offsets are stored in 32 bits.
  TextRun Styled(TextRun::Kind kind, size_t start, size_t length) const {
    TextRun run;
    run.kind = kind;
    run.start = static_cast<uint32_t>(start);
    run.length = static_cast<uint32_t>(length);
    run.size = sizeDepth_ > 0 ? sizes_[sizeDepth_ - 1] : 0;
    run.hasColor = colorDepth_ > 0;
    if (run.hasColor) run.color = colors_[colorDepth_ - 1];
    return run;
  }

  // Emits nothing for empty text, as between adjacent tags. It leaves runStart_ alone; Run moves
  // it.
  void Flush(size_t end) {
    if (end > runStart_) out_.push_back(Styled(TextRun::Kind::Text, runStart_, end - runStart_));
  }

  // Applies the tag `body` (between '<' at `at` and the '>' before `end`); false when it is
  // not a tag of the markup, so it stays text.
  bool Apply(size_t at, std::string_view body, size_t end) {
    // Each branch validates before it flushes, because a rejected tag must not split the
    // surrounding text. Flushing before a stack changes gives the earlier text its old style.
    int number = 0;
    if (StartsWith(body, "size=")) {
      if (!ParseCount(body.substr(5), number) || sizeDepth_ == kMaxDepth) return false;
      Flush(at);
      sizes_[sizeDepth_++] = number;
      return true;
    }
    if (StartsWith(body, "color=")) {
      const std::string_view value = body.substr(6);
      Color color;
      // The empty test must come first, since value[0] needs a character.
      const bool ok = value.empty() || value[0] != '#' ? RichText::ColorByName(value, color)
                                                       : RichText::ParseHexColor(value, color);
      if (!ok || colorDepth_ == kMaxDepth) return false;
      Flush(at);
      colors_[colorDepth_++] = color;
      return true;
    }
    if (StartsWith(body, "sprite=")) {
      if (!ParseCount(body.substr(7), number)) return false;
      Flush(at);
      TextRun run = Styled(TextRun::Kind::Sprite, at, end - at);
      run.sprite = number;
      out_.push_back(run);
      return true;
    }
    // A closing tag touches only its own stack, so size and colour tags may cross without being
    // properly nested.
    if (body == "/size" && sizeDepth_ > 0) {
      Flush(at);
      --sizeDepth_;
      return true;
    }
    if (body == "/color" && colorDepth_ > 0) {
      Flush(at);
      --colorDepth_;
      return true;
    }
    return false;
  }

  std::string_view text_;
  std::vector<TextRun>& out_;
  size_t runStart_ = 0;
  std::array<int, kMaxDepth> sizes_{};
  std::array<Color, kMaxDepth> colors_{};
  int sizeDepth_ = 0;
  int colorDepth_ = 0;
};

}  // namespace

void RichText::Parse(std::string_view text, std::vector<TextRun>& out) {
  out.clear();
  Parser(text, out).Run(true);
}

std::vector<TextRun> RichText::Parse(std::string_view text) {
  std::vector<TextRun> out;
  Parse(text, out);
  return out;
}

void RichText::ParsePlain(std::string_view text, std::vector<TextRun>& out) {
  out.clear();
  Parser(text, out).Run(false);
}

// Names must match exactly, in lower case; `out` is untouched when none does.
bool RichText::ColorByName(std::string_view name, Color& out) {
  for (const NamedColor& c : kColors) {
    if (c.name == name) {
      out = FromRgba(c.rgba);
      return true;
    }
  }
  return false;
}

bool RichText::ParseHexColor(std::string_view text, Color& out) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  uint32_t value = 0;
  for (size_t i = 1; i < text.size(); ++i) {
    const int d = HexDigit(text[i]);
    if (d < 0) return false;
    value = value * 16 + static_cast<uint32_t>(d);
  }
  // Six digits carry no alpha: 0xff8000 becomes 0xff8000ff, fully opaque.
  if (text.size() == 7) value = (value << 8) | 0xff;
  out = FromRgba(value);
  return true;
}
