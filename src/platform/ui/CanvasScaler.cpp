/*
 * Turns a screen size into a canvas scale by blending the width and height ratios as logarithms,
 * with 1 for unusable sizes.
 */
#include "platform/ui/CanvasScaler.h"

#include <cmath>

PT_REGISTER_COMPONENT(CanvasScaler, Behaviour);

void CanvasScaler::Reflect(TypeInfo<CanvasScaler>& t) {
  t.Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

float CanvasScaler::scaleFactor(float screenWidth, float screenHeight) const {
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenWidth <= 0.0f ||
      screenHeight <= 0.0f)
    return 1.0f;
  // A 2160 by 1920 screen gives logs 1 and 0; a match of 0.5 yields exp2(0.5), about 1.41.
  const float logWidth = std::log2(screenWidth / referenceResolution.x);
  const float logHeight = std::log2(screenHeight / referenceResolution.y);
  return std::exp2(Math::Lerp(logWidth, logHeight, matchWidthOrHeight));
}
