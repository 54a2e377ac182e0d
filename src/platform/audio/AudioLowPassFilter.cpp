/*
 * Bounds the cutoff the mixer is given and registers both filter settings as fields.
 */
#include "platform/audio/AudioLowPassFilter.h"

#include <algorithm>
#include <cmath>

float AudioLowPassFilter::EffectiveCutoff() const {
  // Tested first because std::clamp would let NaN through; either infinity also gives 22000.
  if (!std::isfinite(cutoffFrequency)) return 22000.0f;
  return std::clamp(cutoffFrequency, 10.0f, 22000.0f);
}

void AudioLowPassFilter::Reflect(TypeInfo<AudioLowPassFilter>& t) {
  t.Field("cutoffFrequency", &AudioLowPassFilter::cutoffFrequency)
      .Field("lowpassResonanceQ", &AudioLowPassFilter::lowpassResonanceQ);
}

PT_REGISTER_COMPONENT(AudioLowPassFilter, Behaviour);
