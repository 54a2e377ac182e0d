/*
 * On enabling and in every LateUpdate, the safe area is divided by the screen size and written as
 * anchors: on a 1920-pixel-high screen, y from 96 to 1824 gives 0.05 and 0.95.
 */
#include "platform/ui/SafeArea.h"

#include "platform/base/Screen.h"
#include "platform/ui/RectTransform.h"

PT_REGISTER_COMPONENT(SafeArea, Behaviour);

void SafeArea::OnEnable() {
  Fit();
}

void SafeArea::LateUpdate() {
  Fit();
}

void SafeArea::Fit() {
  auto* rt = GetComponent<RectTransform>();
  // The sizes are divisors below, so neither may be zero.
  if (rt == nullptr || Screen::width <= 0 || Screen::height <= 0) return;
  const Rect safe = Screen::safeArea();
  const Vector2 screen(static_cast<float>(Screen::width), static_cast<float>(Screen::height));
  // Insets larger than the screen leave an empty area, never an inverted one.
  const Vector2 lo = glm::clamp(safe.min() / screen, Vector2(0.0f), Vector2(1.0f));
  const Vector2 hi = glm::clamp(safe.max() / screen, lo, Vector2(1.0f));
  if (rt->anchorMin == lo && rt->anchorMax == hi) return;
  rt->anchorMin = lo;
  rt->anchorMax = hi;
}
