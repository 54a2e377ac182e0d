#pragma once
// Small synthesis kit for the clip generator: stereo buffers, a seeded generator, filters and
// the few envelopes and shapes the recipes are built from.

#include <cmath>
#include <cstdint>
#include <vector>

namespace synth {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265f;

struct Buffer {
  std::vector<float> l, r;

  explicit Buffer(float seconds = 0.0f);
  size_t frames() const { return l.size(); }
  // Adds a mono signal at `at` seconds with a gain and a pan (-1 … 1); what falls past the
  // end is cut, or wraps to the start with `wrap` (for loops).
  void AddMono(const std::vector<float>& s, float at, float gain, float pan, bool wrap = false);
  void Add(const Buffer& b, float at, float gain, bool wrap = false);
  float Peak() const;
  float Rms() const;
  void Scale(float gain);
};

class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  // 0 … 1
  float Uniform();
  float Range(float a, float b) { return a + (b - a) * Uniform(); }
  int Int(int a, int bExclusive);
  // -1 … 1
  float Noise() { return Uniform() * 2.0f - 1.0f; }

 private:
  uint64_t s_;
};

// The audio cookbook's second-order filters.
class Biquad {
 public:
  static Biquad LowPass(float f, float q = 0.707f);
  static Biquad HighPass(float f, float q = 0.707f);
  static Biquad BandPass(float f, float q);
  float Process(float x);
  // Moves the centre or cutoff while keeping the history (for sweeps).
  void Retune(float f);

 private:
  enum class Kind { Low, High, Band } kind_ = Kind::Low;
  float q_ = 0.707f;
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
  static Biquad Make(Kind kind, float f, float q);
  void Design(float f);
};

std::vector<float> Samples(float seconds);
float Seconds(size_t frames);
float NoteHz(float base, float semitones);

// Struck-body tone: partials at `ratios` of `hz`, each with its own amplitude and decay (s).
std::vector<float> Struck(float hz, const std::vector<float>& ratios,
                          const std::vector<float>& amps, const std::vector<float>& decays,
                          float seconds, Rng& rng, float detune = 0.0f);
// A raised-cosine fade over the last `seconds`: a tone cut while it still rings never clicks.
void Release(std::vector<float>& s, float seconds);
// White noise with an attack and an exponential decay.
std::vector<float> NoiseBurst(float seconds, float attack, float decay, Rng& rng);
void Filter(std::vector<float>& s, Biquad f);
void Gain(std::vector<float>& s, float g);
// Short fades at both ends so nothing clicks.
void Edges(Buffer& b, float in, float out);
// Peak-normalises to `peak`.
void Normalize(Buffer& b, float peak);
// Buffer of `loop + fade` seconds → `loop` seconds whose end runs into its start: the first
// `fade` seconds blend in the tail with equal power.
Buffer MakeLoop(const Buffer& b, float loop, float fade);

}  // namespace synth
