#pragma once
// Rich-text markup of Text: splits a string into runs of one style for the renderer. Tags:
// <size=N> ... </size> (pixels), <color=name> / <color=#RRGGBB> / <color=#RRGGBBAA> ...
// </color>, <sprite=N> (an image from the sprite sheet, inline), and line breaks ("\n" or
// "\r\n"). Tags nest; a tag left open lasts to the end. Anything else that looks like a tag
// (unknown names, bad values, a closing tag with nothing open, nesting deeper than 16) is
// kept as plain text. Runs point into the source text, so parsing allocates nothing beyond
// the output list.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"

struct TextRun {
  enum class Kind : uint8_t { Text, Sprite, LineBreak };

  Kind kind = Kind::Text;
  // The bytes of the source this run stands for (Text: the characters to draw).
  uint32_t start = 0;
  uint32_t length = 0;
  // Font size in pixels; 0 means the Text's own size.
  int size = 0;
  // The colour when `hasColor`, else the Text's own.
  bool hasColor = false;
  Color color;
  // Sprite: its index in the sprite sheet.
  int sprite = -1;

  std::string_view In(std::string_view source) const { return source.substr(start, length); }
};

class RichText {
 public:
  // Clears `out` and fills it with the runs of `text`.
  static void Parse(std::string_view text, std::vector<TextRun>& out);
  static std::vector<TextRun> Parse(std::string_view text);
  // No markup: text runs split only at line breaks.
  static void ParsePlain(std::string_view text, std::vector<TextRun>& out);

  // A colour name of the markup ("red", "orange", ...).
  static bool ColorByName(std::string_view name, Color& out);
  // "#RRGGBB" or "#RRGGBBAA".
  static bool ParseHexColor(std::string_view text, Color& out);
};
