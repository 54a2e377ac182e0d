#pragma once
// A curve of keys (time, value, in-tangent, out-tangent) evaluated as a cubic Hermite spline
// between neighbouring keys. Before the first key and after the last the curve holds the end
// value. A segment whose left key has an infinite out-tangent, or whose right key has an
// infinite in-tangent, is a step: it holds the left value until the right key's time (what
// bool targets want). Animation clips use it, and so do plain curves such as filter sweeps.
//
// As a reflected field (and inside clips) a curve is a JSON array of keys, times strictly
// increasing:
//
//   [[0, 0], [0.5, 1, 0, 0], [1, 0, "inf", "inf"]]
//
// A key is [time, value] or [time, value, inTangent, outTangent]. Tangents are slopes (value
// per second); "inf" or "-inf" makes a step. A key written without tangents gets the slopes of
// the straight lines to its neighbours, so keys without tangents join as straight segments.

#include <string>
#include <vector>

#include "platform/reflect/FieldTraits.h"

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;

  friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys in any order; they are sorted by time, and a key at the time of an earlier one is
  // dropped.
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // Straight from (t0, v0) to (t1, v1); one key when the times are equal.
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // `value` from t0 to t1 (and, clamped, everywhere).
  static AnimationCurve Constant(float t0, float t1, float value);

  // 0 for a curve without keys.
  float Evaluate(float time) const;

  // Inserts the key in time order and returns its index, or -1 (curve unchanged) when a key
  // already sits at that time. The two-number form has flat (zero) tangents.
  int AddKey(const Keyframe& key);
  int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
  void RemoveKey(int index);
  void SetKeys(std::vector<Keyframe> keys) { *this = AnimationCurve(std::move(keys)); }

  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }
  bool empty() const { return keys_.empty(); }
  // Time of the last key (0 without keys).
  float endTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

  friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

 private:
  std::vector<Keyframe> keys_;
};

template <>
struct FieldTraits<AnimationCurve> : ValueClone<AnimationCurve> {
  static constexpr const char* kind = "curve";
  // Bad keys are reported (path "/i") and left out; the rest of the curve is kept.
  static bool Read(AnimationCurve& out, DataView v, FieldReader& r, const std::string& path);
  static void Write(const AnimationCurve& v, DataWriter out);
};
