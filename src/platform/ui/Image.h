#pragma once
// A rectangle drawn in a colour: a sprite (named by its path until sprites are assets of
// their own), a rounded rectangle (`cornerRadius` in canvas pixels, no sprite needed), a
// nine-slice (`Sliced`: corners keep their size) or a partly filled bar or dial (`Filled`).
// Built-in sprites: "UI/white", "UI/circle", "UI/coin", "UI/gem", "UI/ad" (see SpriteAtlas).

#include <string>

#include "platform/ui/Graphic.h"

class Image : public Graphic {
 public:
  enum class Type { Simple = 0, Sliced = 1, Filled = 3 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 4 };

  std::string sprite;
  Type type = Type::Simple;
  float cornerRadius = 0.0f;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Where filling starts. Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial360:
  // 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  float fillAmount = 1.0f;
  bool fillClockwise = true;
  bool preserveAspect = false;
  // A darker lip this many canvas pixels tall along the bottom edge, with the face drawn
  // raised above it (the look of the game's buttons).
  float edgeHeight = 0.0f;

  static void Reflect(TypeInfo<Image>& t);
};
