/*
 * Polls the slider in LateUpdate and formats its value into the label when it differs from the
 * last one written, so a slider at rest causes no text changes.
 */
#include "creative/SliderValueLabel.h"

#include <cstdio>

#include "platform/reflect/TypeRegistry.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

void SliderValueLabel::OnEnable() {
  // Forces one write on enabling, even if the value is still the one shown last.
  hasShown_ = false;
  Show();
}

void SliderValueLabel::LateUpdate() {
  Show();
}

void SliderValueLabel::Show() {
  if (!slider || !label) return;
  const float value = slider->value;
  if (hasShown_ && value == shown_) return;
  char digits[32];
  std::snprintf(digits, sizeof digits, slider->wholeNumbers ? "%.0f" : "%.2f", value);
  label->text = digits;
  shown_ = value;
  hasShown_ = true;
}

void SliderValueLabel::Reflect(TypeInfo<SliderValueLabel>& t) {
  t.Field("slider", &SliderValueLabel::slider).Field("label", &SliderValueLabel::label);
}

PT_REGISTER_COMPONENT(SliderValueLabel, Behaviour);
