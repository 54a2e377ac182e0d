#pragma once
// Shows a slider's value on a text label as it moves (two decimals, or a whole number for a
// slider of whole numbers).

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class Slider;
class Text;
template <typename T>
class TypeInfo;

class SliderValueLabel : public Behaviour {
 public:
  Ref<Slider> slider;
  Ref<Text> label;

  void OnEnable() override;
  void LateUpdate() override;

  static void Reflect(TypeInfo<SliderValueLabel>& t);

 private:
  void Show();
  float shown_ = 0.0f;
  bool hasShown_ = false;
};
