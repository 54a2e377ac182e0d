/*
 * Keeps keys in strictly increasing time order and blends between the two keys around a time. The
 * constructor sets that order, AddKey preserves it, and Evaluate relies on it both to search and
 * to divide by a segment's duration. Reading from JSON filters the keys, works out tangents that
 * were left out, then goes through the same constructor; writing gives back a form the reader
 * accepts.
 */
#include "platform/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
  // The sort is stable so that of several keys at one time the first given stays in front, and the
  // loop below keeps that one. Keys at 1, 0, 1 become 0 and the first 1.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  keys_.reserve(keys.size());
  for (const Keyframe& k : keys) {
    if (keys_.empty() || keys_.back().time < k.time) keys_.push_back(k);
  }
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Reversed ends are swapped, values with them; otherwise the slope test below would see t1 < t0
  // and give a sloping line flat tangents.
  if (t1 < t0) {
    std::swap(t0, t1);
    std::swap(v0, v1);
  }
  // Equal times would divide by zero. The slope is 0 then, and the constructor drops the second
  // key, so v0 remains.
  const float slope = t1 > t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  // NaN has to be caught here: it compares false with every key, so the search below would return
  // end(). With both end checks passed, `next` has a key before it and is itself a key.
  if (std::isnan(time) || time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // First key after `time`; the segment is [next - 1, next].
  const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  // Infinite tangents must not reach the sum below, where 0 * inf gives NaN. At exactly b.time the
  // search has already moved on, so the step's jump falls on the right key.
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  const float dt = b.time - a.time;
  const float s = (time - a.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // Tangents are per second while s runs 0..1, hence the factor dt. From (0, 0) to (0.5, 1) at
  // time 0.125, s is 0.25: slopes of 2 give 0.25, flat tangents 0.15625.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

int AnimationCurve::AddKey(const Keyframe& key) {
  const auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                                   [](const Keyframe& k, float t) { return k.time < t; });
  if (at != keys_.end() && at->time == key.time) return -1;
  // Taken before the insert, which invalidates `at`.
  const auto index = at - keys_.begin();
  keys_.insert(at, key);
  return static_cast<int>(index);
}

void AnimationCurve::RemoveKey(int index) {
  if (index >= 0 && index < length()) keys_.erase(keys_.begin() + index);
}

namespace {

bool ReadTangent(DataView v, float& out) {
  if (v.IsNumber()) {
    const double d = v.Number();
    if (std::isnan(d)) return false;
    out = static_cast<float>(d);
    return true;
  }
  if (v.IsString()) {
    const std::string& s = v.String();
    if (s == "inf" || s == "-inf") {
      out = s == "inf" ? std::numeric_limits<float>::infinity()
                       : -std::numeric_limits<float>::infinity();
      return true;
    }
  }
  return false;
}

void WriteTangent(float t, DataWriter out) {
  if (std::isfinite(t))
    out.Number(t);
  else
    out.String(t > 0 ? "inf" : "-inf");
}

}  // namespace

bool FieldTraits<AnimationCurve>::Read(AnimationCurve& out, DataView v, FieldReader& r,
                                       const std::string& path) {
  if (!v.IsArray()) {
    field_detail::WrongKind(r, path, "a curve [[time, value], ...]", v);
    return false;
  }
  std::vector<Keyframe> keys;
  // Grows together with `keys`, so the indices match even after bad entries were skipped.
  std::vector<bool> explicitTangents;
  keys.reserve(v.size());
  bool ok = true;
  for (size_t i = 0; i < v.size(); ++i) {
    const DataView k = v[i];
    const std::string at = path + "/" + std::to_string(i);
    const bool shaped = k.IsArray() && (k.size() == 2 || k.size() == 4) && k[0].IsNumber() &&
                        k[1].IsNumber() && std::isfinite(k[0].Number()) &&
                        std::isfinite(k[1].Number());
    Keyframe key;
    if (shaped) {
      key.time = static_cast<float>(k[0].Number());
      key.value = static_cast<float>(k[1].Number());
    }
    if (!shaped || (k.size() == 4 &&
                    (!ReadTangent(k[2], key.inTangent) || !ReadTangent(k[3], key.outTangent)))) {
      r.Warn(at,
             "expected a key [time, value] or [time, value, inTangent, outTangent] (a "
             "tangent may be \"inf\" or \"-inf\"), got " +
                 k.KindName());
      ok = false;
      continue;
    }
    // Compared with the last key kept, as floats: times 0, 0.5, 0.3, 0.4, 1 keep 0, 0.5 and 1.
    if (!keys.empty() && key.time <= keys.back().time) {
      r.Warn(at, "key times must increase");
      ok = false;
      continue;
    }
    keys.push_back(key);
    explicitTangents.push_back(k.size() == 4);
  }
  // Keys without tangents take the slopes of the straight segments beside them.
  for (size_t i = 0; i < keys.size(); ++i) {
    if (explicitTangents[i]) continue;
    // Needs the final key list, since a neighbour may have been left out. For [0, 0], [0.5, 1],
    // [1, 0] the middle key gets in-tangent 2 and out-tangent -2.
    const float before =
        i > 0 ? (keys[i].value - keys[i - 1].value) / (keys[i].time - keys[i - 1].time) : 0.0f;
    const float after = i + 1 < keys.size() ? (keys[i + 1].value - keys[i].value) /
                                                  (keys[i + 1].time - keys[i].time)
                                            : 0.0f;
    // An end key copies the slope of its only segment to its outer side; a single key gets 0.
    keys[i].inTangent = i > 0 ? before : after;
    keys[i].outTangent = i + 1 < keys.size() ? after : before;
  }
  out = AnimationCurve(std::move(keys));
  return ok;
}

void FieldTraits<AnimationCurve>::Write(const AnimationCurve& v, DataWriter out) {
  out.EmptyArray();
  for (const Keyframe& k : v.keys()) {
    DataWriter key = out.Element();
    key.Element().Number(k.time);
    key.Element().Number(k.value);
    WriteTangent(k.inTangent, key.Element());
    WriteTangent(k.outTangent, key.Element());
  }
}
