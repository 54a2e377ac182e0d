#pragma once
// A second-order low-pass (the audio cookbook's form), one history per stereo side. Shared by
// the SDL effect and the recorder's mixer so both sound the same.

#include <algorithm>
#include <cmath>

namespace audio_detail {

class Biquad {
 public:
  void SetLowPass(float cutoff, float q, float rate) {
    const float nyquist = rate * 0.5f;
    const float f = std::clamp(cutoff, 10.0f, nyquist * 0.95f);
    const float w = 2.0f * 3.14159265f * f / rate;
    const float alpha = std::sin(w) / (2.0f * std::max(q, 0.1f));
    const float c = std::cos(w);
    const float a0 = 1.0f + alpha;
    b0_ = (1.0f - c) * 0.5f / a0;
    b1_ = (1.0f - c) / a0;
    b2_ = b0_;
    a1_ = -2.0f * c / a0;
    a2_ = (1.0f - alpha) / a0;
  }

  void Reset() { z1_[0] = z1_[1] = z2_[0] = z2_[1] = 0.0f; }

  // Transposed direct form II.
  float Process(float x, int side) {
    const float y = b0_ * x + z1_[side];
    z1_[side] = b1_ * x - a1_ * y + z2_[side];
    z2_[side] = b2_ * x - a2_ * y;
    return y;
  }

 private:
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float z1_[2] = {0, 0};
  float z2_[2] = {0, 0};
};

}  // namespace audio_detail
