#pragma once
// Muffles the AudioSource on the same object: a second-order low-pass over everything the
// source plays, one-shots included. The cutoff may move every frame.
//   { "type": "AudioLowPassFilter", "cutoffFrequency": 500 }

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"

class AudioLowPassFilter : public Behaviour {
 public:
  // Hertz, 10 … 22000; a value outside is clamped, one that is not a number opens the filter.
  float cutoffFrequency = 5000.0f;
  float lowpassResonanceQ = 1.0f;

  // The cutoff the mixer uses, after the clamps above.
  float EffectiveCutoff() const;

  static void Reflect(TypeInfo<AudioLowPassFilter>& t);
};
