/*
 * Turns data values into typed fields. Each Read checks the kind of the value and, where it
 * matters, its range or element count, and assigns the field only once everything has passed. On
 * failure it warns through the FieldReader with the field's path and returns false, so the field
 * keeps what it held before. Vectors, rectangles, quaternions and numeric colours share one float
 * array check.
 */
#include "platform/reflect/FieldTraits.h"

#include <cmath>
#include <limits>

#include "platform/reflect/TypeRegistry.h"

namespace field_detail {

// Pairs the expected form with the kind found, such as "expected [x, y, z], got array of 2".
void WrongKind(FieldReader& r, const std::string& path, const char* expected, DataView v) {
  r.Warn(path, std::string("expected ") + expected + ", got " + v.KindName());
}

// `out` needs room for maxCount floats. On failure it may be partly filled and `count` is not set,
// so callers read into a local array first.
bool ReadFloats(DataView v, float* out, size_t minCount, size_t maxCount, size_t& count) {
  if (!v.IsArray() || v.size() < minCount || v.size() > maxCount) return false;
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].IsNumber()) return false;
    const double d = v[i].Number();
    if (!std::isfinite(d)) return false;
    out[i] = static_cast<float>(d);
  }
  count = v.size();
  return true;
}

// Climbs from the object to its root, putting each parent's name in front: Wheel under Car gives
// "Car/Wheel". A null object gives an empty path.
std::string PathOf(const GameObject* obj) {
  if (obj == nullptr) return "";
  std::string path = obj->name;
  for (const Transform* t = obj->transform()->parent(); t != nullptr; t = t->parent()) {
    path = t->gameObject()->name + "/" + path;
  }
  return path;
}

const std::vector<std::pair<std::string, int>>* EnumNames(std::type_index type) {
  return TypeRegistry::EnumNames(type);
}

}  // namespace field_detail

using field_detail::WrongKind;

bool FieldTraits<bool>::Read(bool& out, DataView v, FieldReader& r, const std::string& path) {
  if (!v.IsBool()) {
    WrongKind(r, path, kind, v);
    return false;
  }
  out = v.Bool();
  return true;
}

bool FieldTraits<int>::Read(int& out, DataView v, FieldReader& r, const std::string& path) {
  if (!v.IsInt()) {
    WrongKind(r, path, kind, v);
    return false;
  }
  const int64_t value = v.Int();
  // Int() wraps large unsigned values: 18446744073709551615 comes back as -1 and would pass the
  // signed range test, so unsigned values are compared once more in their own type.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max() ||
      (v.IsUnsigned() && v.Unsigned() > uint64_t(std::numeric_limits<int>::max()))) {
    r.Warn(path, "integer " + v.Dump() + " does not fit an int");
    return false;
  }
  out = static_cast<int>(value);
  return true;
}

bool FieldTraits<int64_t>::Read(int64_t& out, DataView v, FieldReader& r, const std::string& path) {
  // IsInt also accepts unsigned values above the int64_t maximum, which Int() would turn negative,
  // so they are refused as the wrong kind.
  if (!v.IsInt() ||
      (v.IsUnsigned() && v.Unsigned() > uint64_t(std::numeric_limits<int64_t>::max()))) {
    WrongKind(r, path, kind, v);
    return false;
  }
  out = v.Int();
  return true;
}

bool FieldTraits<float>::Read(float& out, DataView v, FieldReader& r, const std::string& path) {
  // Integers count as numbers, so 2 is good for a float field. The kind test must come first,
  // because Number() throws on a string or an array.
  if (!v.IsNumber() || !std::isfinite(v.Number())) {
    WrongKind(r, path, kind, v);
    return false;
  }
  out = static_cast<float>(v.Number());
  return true;
}

bool FieldTraits<std::string>::Read(std::string& out, DataView v, FieldReader& r,
                                    const std::string& path) {
  if (!v.IsString()) {
    WrongKind(r, path, kind, v);
    return false;
  }
  out = v.String();
  return true;
}

namespace {

// Takes exactly N numbers, neither fewer nor more, and copies them only after all have passed.
template <int N, typename V>
bool ReadVector(V& out, DataView v, FieldReader& r, const std::string& path, const char* kind) {
  float values[N];
  size_t count = 0;
  if (!field_detail::ReadFloats(v, values, N, N, count)) {
    WrongKind(r, path, kind, v);
    return false;
  }
  for (int i = 0; i < N; ++i)
    out[i] = values[i];
  return true;
}

// Returns -1 for a character that is no hex digit, which the colour reader takes as failure.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool FieldTraits<Vector2>::Read(Vector2& out, DataView v, FieldReader& r, const std::string& path) {
  return ReadVector<2>(out, v, r, path, "[x, y]");
}

bool FieldTraits<Vector3>::Read(Vector3& out, DataView v, FieldReader& r, const std::string& path) {
  return ReadVector<3>(out, v, r, path, "[x, y, z]");
}

bool FieldTraits<Vector4>::Read(Vector4& out, DataView v, FieldReader& r, const std::string& path) {
  return ReadVector<4>(out, v, r, path, "[x, y, z, w]");
}

bool FieldTraits<Rect>::Read(Rect& out, DataView v, FieldReader& r, const std::string& path) {
  float values[4];
  size_t count = 0;
  if (!field_detail::ReadFloats(v, values, 4, 4, count)) {
    WrongKind(r, path, "[x, y, width, height]", v);
    return false;
  }
  out = {values[0], values[1], values[2], values[3]};
  return true;
}

bool FieldTraits<Quaternion>::Read(Quaternion& out, DataView v, FieldReader& r,
                                   const std::string& path) {
  float values[4];
  size_t count = 0;
  if (!field_detail::ReadFloats(v, values, 3, 4, count)) {
    WrongKind(r, path, "[x, y, z] Euler degrees or [x, y, z, w]", v);
    return false;
  }
  // The element count picks the form: three numbers are Euler angles in degrees, four are the
  // quaternion itself.
  if (count == 3) {
    out = Math::Euler({values[0], values[1], values[2]});
    return true;
  }
  // The data has w last, while this constructor takes it first.
  const Quaternion q(values[3], values[0], values[1], values[2]);
  // The dot product is the squared length, so this refuses lengths below about 1e-6, which give no
  // dependable direction to normalize.
  if (glm::dot(q, q) < 1e-12f) {
    r.Warn(path, "quaternion of zero length");
    return false;
  }
  // Input need not be of unit length: [0, 0, 0, 2] becomes the identity.
  out = glm::normalize(q);
  return true;
}

bool FieldTraits<Color>::Read(Color& out, DataView v, FieldReader& r, const std::string& path) {
  if (v.IsString()) {
    const std::string& s = v.String();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      // Alpha starts at 1, so the six-digit form is opaque.
      float channels[4] = {0, 0, 0, 1};
      bool ok = true;
      // Each pass takes two digits after the '#', and i / 2 is the channel. "#FF8000" gives 255,
      // 128 and 0, stored as 1, about 0.502 and 0; at i = 6 the loop ends and alpha is left alone.
      for (size_t i = 0; i + 1 < s.size(); i += 2) {
        const int hi = HexDigit(s[i + 1]);
        const int lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
        ok = ok && hi >= 0 && lo >= 0;
        if (ok) channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      if (ok) {
        out = {channels[0], channels[1], channels[2], channels[3]};
        return true;
      }
    }
    // Reached by a wrong length, a missing '#' and a bad digit alike.
    r.Warn(path, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
    return false;
  }
  // With three numbers the fourth stays 1, the default alpha. Channels are not clamped, so values
  // above 1 pass through.
  float values[4] = {0, 0, 0, 1};
  size_t count = 0;
  if (!field_detail::ReadFloats(v, values, 3, 4, count)) {
    WrongKind(r, path, "a colour [r, g, b(, a)]", v);
    return false;
  }
  out = {values[0], values[1], values[2], values[3]};
  return true;
}
