/*
 * Evaluates a gradient by blending two separate key lists, colour and alpha, and converts both to
 * and from JSON. Blend walks the keys in order and relies on them being sorted by time; SetKeys
 * does that sorting, and the constructor and Read both go through it. Read gathers the keys it can
 * use and returns false if anything was wrong.
 */
#include "platform/particles/Gradient.h"

#include <algorithm>

namespace {

// Blends the values of the keys around `time`; `value` maps a key to what is blended.
template <typename Key, typename Value, typename Get>
Value Blend(const std::vector<Key>& keys, float time, Value fallback, Get value) {
  if (keys.empty()) return fallback;
  if (time <= keys.front().time) return value(keys.front());
  for (size_t i = 1; i < keys.size(); ++i) {
    // The first key at or after `time` ends the segment. With alpha keys [0.7, 0.8] and [1, 0],
    // time 0.85 gives t = 0.5 and alpha 0.4. Of two keys at 0.5, the first applies at 0.5 itself
    // and the second from just after it, which makes a step.
    if (time > keys[i].time) continue;
    const float span = keys[i].time - keys[i - 1].time;
    const float t = span > 0 ? (time - keys[i - 1].time) / span : 1.0f;
    return value(keys[i - 1]) + (value(keys[i]) - value(keys[i - 1])) * t;
  }
  return value(keys.back());
}

// Reads [[time, value], ...]; a key that is not a pair with a numeric time is reported.
template <typename Key, typename ReadValue>
bool ReadKeys(std::vector<Key>& out, DataView v, FieldReader& r, const std::string& path,
              ReadValue readValue) {
  if (!v.IsArray()) {
    field_detail::WrongKind(r, path, "array of [time, value] keys", v);
    return false;
  }
  bool ok = true;
  out.clear();
  for (size_t i = 0; i < v.size(); ++i) {
    const std::string at = path + "/" + std::to_string(i);
    const DataView key = v[i];
    if (!key.IsArray() || key.size() != 2 || !key[0].IsNumber()) {
      r.Warn(at, "expected a key [time, value]");
      ok = false;
      // A bad key is left out, but reading goes on so that one pass can report several.
      continue;
    }
    Key k;
    k.time = key[0].Float();
    if (readValue(k, key[1], at + "/1")) {
      out.push_back(k);
    } else {
      ok = false;
    }
  }
  return ok;
}

}  // namespace

Gradient::Gradient(std::vector<GradientColorKey> colorKeys,
                   std::vector<GradientAlphaKey> alphaKeys) {
  SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys,
                       std::vector<GradientAlphaKey> alphaKeys) {
  auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
  // Stable, since the given order of keys with equal times decides which side of the step each one
  // holds.
  std::stable_sort(colorKeys.begin(), colorKeys.end(), byTime);
  std::stable_sort(alphaKeys.begin(), alphaKeys.end(), byTime);
  colorKeys_ = std::move(colorKeys);
  alphaKeys_ = std::move(alphaKeys);
}

Color Gradient::Evaluate(float time) const {
  const Vector3 rgb = Blend(colorKeys_, time, Vector3(1), [](const GradientColorKey& k) {
    return Vector3(k.color.r, k.color.g, k.color.b);
  });
  const float a = Blend(alphaKeys_, time, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
  return Color{rgb.r, rgb.g, rgb.b, a};
}

bool FieldTraits<Gradient>::Read(Gradient& out, DataView v, FieldReader& r,
                                 const std::string& path) {
  if (!v.IsObject()) {
    field_detail::WrongKind(r, path, kind, v);
    return false;
  }
  bool ok = true;
  std::vector<GradientColorKey> colors;
  std::vector<GradientAlphaKey> alphas;
  v.ForEachMember([&](const std::string& key, DataView value) {
    const std::string at = path + "/" + key;
    if (key == "colorKeys") {
      // ReadKeys stands left of && so that it runs even when an earlier member has already failed.
      ok = ReadKeys(colors, value, r, at,
                    [&r](GradientColorKey& k, DataView c, const std::string& p) {
                      return FieldTraits<Color>::Read(k.color, c, r, p);
                    }) &&
           ok;
    } else if (key == "alphaKeys") {
      ok = ReadKeys(alphas, value, r, at,
                    [&r](GradientAlphaKey& k, DataView a, const std::string& p) {
                      return FieldTraits<float>::Read(k.alpha, a, r, p);
                    }) &&
           ok;
    } else {
      r.Warn(at, "unknown key of a gradient");
      ok = false;
    }
  });
  // Runs after errors too, with the keys that were readable. A list that is absent ends up empty,
  // which Evaluate takes as white or as alpha 1.
  out.SetKeys(std::move(colors), std::move(alphas));
  return ok;
}

void FieldTraits<Gradient>::Write(const Gradient& v, DataWriter out) {
  DataWriter colors = out.Member("colorKeys");
  colors.EmptyArray();
  for (const GradientColorKey& k : v.colorKeys()) {
    DataWriter key = colors.Element();
    // Time goes first, as ReadKeys expects, although the struct holds the colour first.
    key.Element().Number(k.time);
    FieldTraits<Color>::Write(k.color, key.Element());
  }
  DataWriter alphas = out.Member("alphaKeys");
  alphas.EmptyArray();
  for (const GradientAlphaKey& k : v.alphaKeys())
    alphas.Element().Numbers({k.time, k.alpha});
}
