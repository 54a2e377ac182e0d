#pragma once
// A colour that changes over a 0..1 time: colour keys and alpha keys, each blended linearly
// between neighbours and held beyond the first and last. Without colour keys the colour is
// white; without alpha keys the alpha is 1. Particles use it for their colour over lifetime.
//
// As a reflected field:
//   { "colorKeys": [[0, "#ffffff"], [1, "#ffb040"]], "alphaKeys": [[0, 1], [0.7, 0.8], [1, 0]] }
// A colour key is [time, colour] (the colour's alpha is not used), an alpha key [time, alpha].

#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/reflect/FieldTraits.h"

struct GradientColorKey {
  Color color;
  float time = 0;
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;
};

class Gradient {
 public:
  Gradient() = default;
  Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);

  // Keys in any order; they are sorted by time.
  void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
  Color Evaluate(float time) const;

  const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
  const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }

 private:
  std::vector<GradientColorKey> colorKeys_;
  std::vector<GradientAlphaKey> alphaKeys_;
};

template <>
struct FieldTraits<Gradient> : ValueClone<Gradient> {
  static constexpr const char* kind = "gradient";
  static bool Read(Gradient& out, DataView v, FieldReader& r, const std::string& path);
  static void Write(const Gradient& v, DataWriter out);
};
