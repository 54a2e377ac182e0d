#pragma once
// A label: a string in a font size, colour and alignment inside its rectangle. With
// `richText` the string's markup (see RichText) styles parts of it. Glyphs, wrapping and
// fitting are the renderer's, from `runs()` and the fields here.

#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"

enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};

class Text : public Graphic {
 public:
  // The smallest text a phone reads comfortably, in canvas pixels of the 1080-wide reference
  // screen: screen labels are laid out to fit at this size or above, never shrunk below it.
  static constexpr int kMinReadableSize = 40;

  enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
  enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

  std::string text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  float lineSpacing = 1.0f;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  // Shrinks or grows the font between the two sizes to fit the rectangle.
  bool bestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  // A soft outline around the glyphs (canvas pixels; 0: none) and a drop shadow (drawn when
  // its colour is not transparent), for legibility over the 3D scene.
  float outlineWidth = 0.0f;
  Color outlineColor{0.0f, 0.0f, 0.0f, 0.6f};
  Color shadowColor{0.0f, 0.0f, 0.0f, 0.0f};
  Vector2 shadowOffset{0.0f, -4.0f};

  // The runs of `text` (parsed again only after `text` or `richText` changed).
  const std::vector<TextRun>& runs() const;

  static void Reflect(TypeInfo<Text>& t);

 private:
  mutable std::string parsedText_;
  mutable bool parsedRich_ = true;
  mutable bool parsed_ = false;
  mutable std::vector<TextRun> runs_;
};
