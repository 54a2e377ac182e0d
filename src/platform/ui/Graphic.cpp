/*
 * Computes a graphic's drawn colour from its own colour and a tint, evaluating fades on demand
 * from their ends, start and duration.
 */
#include "platform/ui/Graphic.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

PT_REGISTER_COMPONENT(Graphic, Behaviour);

void Graphic::Reflect(TypeInfo<Graphic>& t) {
  t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

Color Graphic::Multiply(const Color& a, const Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

void Graphic::CrossFadeColor(const Color& target, float duration) {
  // Starting from the current tint lets a fade interrupt another without a jump; it must be read
  // before the fields change.
  fadeFrom_ = tint();
  fadeTo_ = target;
  fadeStart_ = Time::unscaledTime;
  fadeDuration_ = duration;
}

void Graphic::CrossFadeAlpha(float alpha, float duration) {
  Color target = fadeTo_;
  target.a = alpha;
  CrossFadeColor(target, duration);
}

Color Graphic::tint() const {
  // A zero duration applies the target at once and avoids dividing by zero.
  if (fadeDuration_ <= 0.0f) return fadeTo_;
  const float t = (Time::unscaledTime - fadeStart_) / fadeDuration_;
  return t >= 1.0f ? fadeTo_ : Color::Lerp(fadeFrom_, fadeTo_, t);
}

Color Graphic::drawColor() const {
  return Multiply(color, tint());
}

RectTransform* Graphic::rectTransform() const {
  return GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
  return Canvas::RootOf(*gameObject());
}
