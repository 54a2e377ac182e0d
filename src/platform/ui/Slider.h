#pragma once
// A value between minValue and maxValue (whole numbers if asked), set by pressing or dragging
// along the slider. It stretches `fillRect` from the start to the value and puts `handleRect`
// at the value, through their anchors. `slider->value = v` clamps and notifies
// onValueChanged when the value changes; SetValueWithoutNotify does not notify.

#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UIProperty.h"

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  UIProperty<Slider, float> value{this};
  UIValueEvent<float> onValueChanged;

  // The value as 0..1 between minValue and maxValue.
  float normalizedValue() const;
  void SetNormalizedValue(float normalized);
  void SetValueWithoutNotify(float v) { Set(v, false); }

  void OnEnable() override;
  void OnPointerDown(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;
  void OnInitializePotentialDrag(PointerEventData& data) override;

  static void Reflect(TypeInfo<Slider>& t);

 private:
  friend class UIProperty<Slider, float>;

  void Set(float v, bool notify);
  float ClampValue(float v) const;
  void UpdateVisuals();
  // Moves the value to the pointer's place along the slider.
  void UpdateDrag(Vector2 screenPosition);
};
