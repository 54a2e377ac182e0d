/*
 * Plain arithmetic on the quality number, with no state kept between calls.
 */
#include "menus/QualityRule.h"

int StartQuality(bool capable) {
  return capable ? 0 : kQualityLow;
}

int NextQuality(int quality, bool capable) {
  if (!capable) return kQualityLow;
  // From Low, 2 + 1 = 3 passes kQualityLow and wraps to 0.
  return quality + 1 > kQualityLow ? 0 : quality + 1;
}

int QualityLevelFor(int quality, bool capable) {
  return !capable || quality > 1 ? 1 : 0;
}

// At 40 frames per second, quality 0 gives {1, true}, 1 gives {2, true} and 2 gives {2, false}.
FpsCheckStep StepFpsCheck(int quality, float framerate) {
  if (framerate >= kFpsLimit) return {quality, false};
  if (quality + 1 <= kQualityLow) return {quality + 1, true};
  return {kQualityLow, false};
}
