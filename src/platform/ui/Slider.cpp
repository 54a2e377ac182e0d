/*
 * Keeps a number within its limits, shows it through the anchors of the fill and handle, and turns
 * pointer positions back into values. A press or drag goes through UpdateDrag to
 * SetNormalizedValue, which assigns `value` as outside callers do. Set is where a new value is
 * clamped, stored, shown and reported, in that order.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"

PT_REGISTER_COMPONENT(Slider, Selectable);

[[maybe_unused]] static const bool kDirectionNames = [] {
  TypeRegistry::RegisterEnum<Slider::Direction>(
      {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
  return true;
}();

void Slider::Reflect(TypeInfo<Slider>& t) {
  t.Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("direction", &Slider::direction)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("value", &Slider::value)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
}

// The limits are sorted first because std::clamp needs lo <= hi, so minValue may be the larger
// one. Whole numbers round halves away from zero: 2.5 becomes 3.
float Slider::ClampValue(float v) const {
  const float lo = std::min(minValue, maxValue);
  const float hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
  v = ClampValue(v);
  // Compared after clamping, so dragging on past an end that is already reached neither redraws
  // nor notifies.
  if (value.value_ == v) return;
  value.value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(v);
}

float Slider::normalizedValue() const {
  if (minValue == maxValue) return 0.0f;
  // Also holds for reversed limits: from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
  return Math::Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float normalized) {
  value = minValue + (maxValue - minValue) * Math::Clamp01(normalized);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Written straight to the stored value, so bringing it within the limits on enabling does not
  // invoke onValueChanged.
  value.value_ = ClampValue(value.value_);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const int axis =
      direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
  const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  const float n = normalizedValue();
  if (RectTransform* fill = fillRect.get()) {
    // The other axis keeps 0..1 and spans the parent. RightToLeft at n = 0.25 gives a fill from
    // 0.75 to 1 and a handle at 0.75.
    Vector2 lo(0.0f), hi(1.0f);
    if (reverse)
      lo[axis] = 1.0f - n;
    else
      hi[axis] = n;
    fill->anchorMin = lo;
    fill->anchorMax = hi;
  }
  if (RectTransform* handle = handleRect.get()) {
    Vector2 lo(0.0f), hi(1.0f);
    lo[axis] = hi[axis] = reverse ? 1.0f - n : n;
    handle->anchorMin = lo;
    handle->anchorMax = hi;
  }
}

void Slider::UpdateDrag(Vector2 screenPosition) {
  // The rectangle the fill or handle moves in, else the slider's own.
  const RectTransform* area = handleRect ? handleRect.get() : fillRect.get();
  const GameObject* areaObject = gameObject();
  // Anchors are fractions of the parent's rectangle, so the pointer has to be measured in that
  // same rectangle.
  if (area != nullptr && area->transform()->parent() != nullptr)
    areaObject = area->transform()->parent()->gameObject();
  const UIPlacement place = RectTransform::PlacementOf(*areaObject);
  Vector2 local;
  if (place.canvas == nullptr ||
      !place.ToLocal(place.canvas->ScreenToCanvas(screenPosition), local))
    return;
  const int axis =
      direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
  const float extent = place.rect.size()[axis];
  if (extent <= 0.0f) return;
  // With a near edge at -100 and an extent of 200, a pointer at 50 gives 0.75, or a value of 0.25
  // when reversed.
  const float n = Math::Clamp01((local[axis] - place.rect.min()[axis]) / extent);
  const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  SetNormalizedValue(reverse ? 1.0f - n : n);
}

void Slider::OnPointerDown(const PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (isActiveAndEnabled() && IsInteractable()) UpdateDrag(data.position);
}

void Slider::OnDrag(const PointerEventData& data) {
  if (isActiveAndEnabled() && IsInteractable()) UpdateDrag(data.position);
}

void Slider::OnInitializePotentialDrag(PointerEventData& data) {
  // Dragging starts without waiting for the threshold distance, so small movements change the
  // value too.
  data.useDragThreshold = false;
}
