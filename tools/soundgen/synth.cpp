/*
 * Builds sounds as float samples and mixes them into stereo buffers. Tones and noise start as mono
 * vectors, can be filtered or faded, and are then added to a Buffer at a time, gain and pan;
 * fades, peak scaling and loop folding work on the whole Buffer. Random draws come from an Rng
 * passed by reference, so adding or reordering draws changes everything generated after them.
 * Mixing only sums, without limiting, so levels are settled by a late Normalize, best run after
 * fades that could lower the peak.
 */
#include "synth.h"

#include <algorithm>

namespace synth {

Buffer::Buffer(float seconds) : l(Samples(seconds)), r(Samples(seconds)) {}

void Buffer::AddMono(const std::vector<float>& s, float at, float gain, float pan, bool wrap) {
  // Panning only turns down the far side: pan 0 leaves both at full gain, pan 0.5 gives left 0.5
  // and right 1.
  const float gl = gain * std::min(1.0f, 1.0f - pan);
  const float gr = gain * std::min(1.0f, 1.0f + pan);
  const size_t start = static_cast<size_t>(std::max(0.0f, at) * kRate);
  const size_t n = frames();
  // An empty buffer must leave here, or the modulo below would divide by zero.
  if (n == 0) return;
  for (size_t i = 0; i < s.size(); ++i) {
    size_t j = start + i;
    if (j >= n) {
      if (!wrap) break;
      // Modulo rather than one subtraction, so a signal longer than the buffer folds round
      // repeatedly: with n = 100, frame 250 lands on 50.
      j %= n;
    }
    l[j] += s[i] * gl;
    r[j] += s[i] * gr;
  }
}

void Buffer::Add(const Buffer& b, float at, float gain, bool wrap) {
  const size_t start = static_cast<size_t>(std::max(0.0f, at) * kRate);
  const size_t n = frames();
  if (n == 0) return;
  for (size_t i = 0; i < b.frames(); ++i) {
    size_t j = start + i;
    if (j >= n) {
      if (!wrap) break;
      j %= n;
    }
    l[j] += b.l[i] * gain;
    r[j] += b.r[i] * gain;
  }
}

float Buffer::Peak() const {
  float p = 0;
  for (size_t i = 0; i < frames(); ++i)
    p = std::max({p, std::fabs(l[i]), std::fabs(r[i])});
  return p;
}

float Buffer::Rms() const {
  double sum = 0;
  for (size_t i = 0; i < frames(); ++i)
    sum += l[i] * l[i] + r[i] * r[i];
  // Both channels are in the sum, hence twice the frames: a constant 1 on the left with a silent
  // right gives about 0.707.
  return frames() == 0 ? 0.0f : static_cast<float>(std::sqrt(sum / (2.0 * frames())));
}

void Buffer::Scale(float gain) {
  Gain(l, gain);
  Gain(r, gain);
}

float Rng::Uniform() {
  // splitmix64
  uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216 and 1 is never
  // reached.
  return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

// Needs bExclusive above a. With 2 and 5, a draw of 0.5 scales to 1.5, truncates to 1 and returns
// 3.
int Rng::Int(int a, int bExclusive) {
  return std::min(bExclusive - 1,
                  a + static_cast<int>(Uniform() * static_cast<float>(bExclusive - a)));
}

Biquad Biquad::Make(Kind kind, float f, float q) {
  Biquad b;
  b.kind_ = kind;
  b.q_ = q;
  // Design reads kind_ and q_, so both are set first.
  b.Design(f);
  return b;
}

Biquad Biquad::LowPass(float f, float q) {
  return Make(Kind::Low, f, q);
}

Biquad Biquad::HighPass(float f, float q) {
  return Make(Kind::High, f, q);
}

Biquad Biquad::BandPass(float f, float q) {
  return Make(Kind::Band, f, q);
}

void Biquad::Retune(float f) {
  Design(f);
}

void Biquad::Design(float f) {
  // The clamp to 10 … 19845 Hz keeps w above zero and below pi, where the formulas hold.
  const float w = 2.0f * kPi * std::clamp(f, 10.0f, kRate * 0.45f) / kRate;
  const float alpha = std::sin(w) / (2.0f * q_);
  const float c = std::cos(w);
  const float a0 = 1.0f + alpha;
  switch (kind_) {
    case Kind::Low:
      b0_ = (1.0f - c) * 0.5f / a0;
      b1_ = (1.0f - c) / a0;
      b2_ = b0_;
      break;
    case Kind::High:
      b0_ = (1.0f + c) * 0.5f / a0;
      b1_ = -(1.0f + c) / a0;
      b2_ = b0_;
      break;
    case Kind::Band:
      b0_ = alpha / a0;
      b1_ = 0.0f;
      b2_ = -alpha / a0;
      break;
  }
  // The feedback terms are the same for all three kinds; dividing by a0 here spares Process a
  // division per sample.
  a1_ = -2.0f * c / a0;
  a2_ = (1.0f - alpha) / a0;
}

float Biquad::Process(float x) {
  const float y = b0_ * x + z1_;
  // Uses z2_ from the previous sample, so it must run before z2_ is replaced.
  z1_ = b1_ * x - a1_ * y + z2_;
  z2_ = b2_ * x - a2_ * y;
  return y;
}

std::vector<float> Samples(float seconds) {
  return std::vector<float>(static_cast<size_t>(std::max(0.0f, seconds) * kRate), 0.0f);
}

float Seconds(size_t frames) {
  return static_cast<float>(frames) / kRate;
}

float NoteHz(float base, float semitones) {
  return base * std::pow(2.0f, semitones / 12.0f);
}

std::vector<float> Struck(float hz, const std::vector<float>& ratios,
                          const std::vector<float>& amps, const std::vector<float>& decays,
                          float seconds, Rng& rng, float detune) {
  std::vector<float> s = Samples(seconds);
  for (size_t p = 0; p < ratios.size(); ++p) {
    // The draw happens even with detune 0, so setting a detune does not shift later random
    // numbers.
    const float f = hz * ratios[p] * (1.0f + detune * rng.Noise());
    // Partials from 19845 Hz up are dropped before they can fold back as false lower tones.
    if (f >= kRate * 0.45f) continue;
    const float amp = p < amps.size() ? amps[p] : 0.1f;
    const float decay = p < decays.size() ? decays[p] : 0.1f;
    const float phase = rng.Uniform() * 2.0f * kPi;
    for (size_t i = 0; i < s.size(); ++i) {
      const float t = Seconds(i);
      // After decay seconds a partial is down to 1/e, about 37 percent.
      s[i] += amp * std::exp(-t / decay) * std::sin(2.0f * kPi * f * t + phase);
    }
  }
  // A 1 ms attack takes the click off the strike without softening it.
  for (size_t i = 0; i < std::min<size_t>(s.size(), kRate / 1000); ++i)
    s[i] *= static_cast<float>(i) / (kRate / 1000.0f);
  Release(s, 0.02f);
  return s;
}

void Release(std::vector<float>& s, float seconds) {
  const size_t n = std::min(s.size(), static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < n; ++i)
    s[s.size() - 1 - i] *=
        0.5f - 0.5f * std::cos(kPi * static_cast<float>(i) / static_cast<float>(n));
}

std::vector<float> NoiseBurst(float seconds, float attack, float decay, Rng& rng) {
  std::vector<float> s = Samples(seconds);
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = Seconds(i);
    // With attack 0 the first branch is never taken, so nothing divides by zero.
    const float env = t < attack ? t / attack : std::exp(-(t - attack) / decay);
    s[i] = rng.Noise() * env;
  }
  return s;
}

// Takes the filter by value, so the caller's copy keeps its own history.
void Filter(std::vector<float>& s, Biquad f) {
  for (float& x : s)
    x = f.Process(x);
}

void Gain(std::vector<float>& s, float g) {
  for (float& x : s)
    x *= g;
}

void Edges(Buffer& b, float in, float out) {
  const size_t n = b.frames();
  const size_t fi = std::min(n, static_cast<size_t>(in * kRate));
  const size_t fo = std::min(n, static_cast<size_t>(out * kRate));
  for (size_t i = 0; i < fi; ++i) {
    const float g = static_cast<float>(i) / static_cast<float>(fi);
    b.l[i] *= g;
    b.r[i] *= g;
  }
  // Counts back from the end, so the very last frame becomes zero. Where the two fades overlap in
  // a short buffer, their gains multiply.
  for (size_t i = 0; i < fo; ++i) {
    const float g = static_cast<float>(i) / static_cast<float>(fo);
    b.l[n - 1 - i] *= g;
    b.r[n - 1 - i] *= g;
  }
}

void Normalize(Buffer& b, float peak) {
  const float p = b.Peak();
  // Silence is left alone; otherwise one gain for both channels keeps the stereo balance.
  if (p > 0.0f) b.Scale(peak / p);
}

Buffer MakeLoop(const Buffer& b, float loop, float fade) {
  Buffer out(loop);
  const size_t n = out.frames();
  // The source must hold at least n frames, because this subtraction is unsigned.
  const size_t x = std::min(static_cast<size_t>(fade * kRate), b.frames() - n);
  for (size_t i = 0; i < n; ++i) {
    out.l[i] = b.l[i];
    out.r[i] = b.r[i];
  }
  for (size_t i = 0; i < x; ++i) {
    const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(x);
    const float gin = std::sin(0.5f * kPi * t), gout = std::cos(0.5f * kPi * t);
    // With loop 2 and fade 0.5, frame 0 is almost purely source frame 88200, the one that follows
    // the loop's last frame, 88199.
    out.l[i] = b.l[i] * gin + b.l[n + i] * gout;
    out.r[i] = b.r[i] * gin + b.r[n + i] * gout;
  }
  return out;
}

}  // namespace synth
