#pragma once
// Scales a screen-space canvas so that layouts made for the reference resolution fit any
// screen: the scale matches the screen's width (matchWidthOrHeight 0), its height (1) or a
// blend between them, blended in log space as the big engines do, so that a screen twice as
// wide and half as high as the reference gives a scale of 1 at 0.5.

#include "platform/base/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"

class CanvasScaler : public Behaviour {
 public:
  Vector2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.0f;

  // Screen pixels per canvas pixel on a screen of that size.
  float scaleFactor(float screenWidth, float screenHeight) const;

  static void Reflect(TypeInfo<CanvasScaler>& t);
};
