#pragma once
// Base of everything the interface draws (images, text): a colour, whether it catches pointer
// rays, and a tint that cross-fades over time for selectable transitions. The tint is kept
// apart from `color` so a transition never overwrites the authored colour; the renderer draws
// color × tint × the alpha of the canvas groups above. The fade runs on unscaled time and is
// evaluated when read, so an idle graphic costs nothing per frame.

#include "platform/base/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
 public:
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  bool raycastTarget = true;

  // Fades the tint from its current value to `target` over `duration` seconds (0: at once).
  void CrossFadeColor(const Color& target, float duration);
  // Fades only the tint's alpha.
  void CrossFadeAlpha(float alpha, float duration);
  // The tint now.
  Color tint() const;
  // color × tint.
  Color drawColor() const;

  RectTransform* rectTransform() const;
  // The root canvas this graphic is drawn on, or null.
  Canvas* canvas() const;

  // Component-wise product of two colours.
  static Color Multiply(const Color& a, const Color& b);

  static void Reflect(TypeInfo<Graphic>& t);

 protected:
  Graphic() = default;

 private:
  Color fadeFrom_{1.0f, 1.0f, 1.0f, 1.0f};
  Color fadeTo_{1.0f, 1.0f, 1.0f, 1.0f};
  float fadeStart_ = 0.0f;
  float fadeDuration_ = 0.0f;
};
