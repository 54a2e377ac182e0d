#include "platform/reflect/FieldTraits.h"

#include <cmath>
#include <limits>

#include "platform/reflect/TypeRegistry.h"

namespace field_detail {

std::string KindOfJson(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "integer";
    case Json::value_t::number_float:
      return "number";
    case Json::value_t::string:
      return "string";
    case Json::value_t::array:
      return "array of " + std::to_string(value.size());
    case Json::value_t::object:
      return "object";
    default:
      return "binary";
  }
}

void WrongKind(FieldReader& r, const std::string& path, const char* expected, const Json& v) {
  r.Warn(path, std::string("expected ") + expected + ", got " + KindOfJson(v));
}

bool ReadFloats(const Json& v, float* out, size_t minCount, size_t maxCount, size_t& count) {
  if (!v.is_array() || v.size() < minCount || v.size() > maxCount) return false;
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) return false;
    const double d = v[i].get<double>();
    if (!std::isfinite(d)) return false;
    out[i] = static_cast<float>(d);
  }
  count = v.size();
  return true;
}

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

bool FieldTraits<bool>::Read(bool& out, const Json& v, FieldReader& r, const std::string& path) {
  if (!v.is_boolean()) {
    WrongKind(r, path, kind, v);
    return false;
  }
  out = v.get<bool>();
  return true;
}

bool FieldTraits<int>::Read(int& out, const Json& v, FieldReader& r, const std::string& path) {
  if (!v.is_number_integer()) {
    WrongKind(r, path, kind, v);
    return false;
  }
  const int64_t value = v.get<int64_t>();
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max() ||
      (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(std::numeric_limits<int>::max()))) {
    r.Warn(path, "integer " + v.dump() + " does not fit an int");
    return false;
  }
  out = static_cast<int>(value);
  return true;
}

bool FieldTraits<int64_t>::Read(int64_t& out, const Json& v, FieldReader& r,
                                const std::string& path) {
  if (!v.is_number_integer() ||
      (v.is_number_unsigned() &&
       v.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))) {
    WrongKind(r, path, kind, v);
    return false;
  }
  out = v.get<int64_t>();
  return true;
}

bool FieldTraits<float>::Read(float& out, const Json& v, FieldReader& r, const std::string& path) {
  if (!v.is_number() || !std::isfinite(v.get<double>())) {
    WrongKind(r, path, kind, v);
    return false;
  }
  out = static_cast<float>(v.get<double>());
  return true;
}

bool FieldTraits<std::string>::Read(std::string& out, const Json& v, FieldReader& r,
                                    const std::string& path) {
  if (!v.is_string()) {
    WrongKind(r, path, kind, v);
    return false;
  }
  out = v.get<std::string>();
  return true;
}

namespace {

template <int N, typename V>
bool ReadVector(V& out, const Json& v, FieldReader& r, const std::string& path, const char* kind) {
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

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool FieldTraits<Vector2>::Read(Vector2& out, const Json& v, FieldReader& r,
                                const std::string& path) {
  return ReadVector<2>(out, v, r, path, "[x, y]");
}

bool FieldTraits<Vector3>::Read(Vector3& out, const Json& v, FieldReader& r,
                                const std::string& path) {
  return ReadVector<3>(out, v, r, path, "[x, y, z]");
}

bool FieldTraits<Vector4>::Read(Vector4& out, const Json& v, FieldReader& r,
                                const std::string& path) {
  return ReadVector<4>(out, v, r, path, "[x, y, z, w]");
}

bool FieldTraits<Rect>::Read(Rect& out, const Json& v, FieldReader& r, const std::string& path) {
  float values[4];
  size_t count = 0;
  if (!field_detail::ReadFloats(v, values, 4, 4, count)) {
    WrongKind(r, path, "[x, y, width, height]", v);
    return false;
  }
  out = {values[0], values[1], values[2], values[3]};
  return true;
}

bool FieldTraits<Quaternion>::Read(Quaternion& out, const Json& v, FieldReader& r,
                                   const std::string& path) {
  float values[4];
  size_t count = 0;
  if (!field_detail::ReadFloats(v, values, 3, 4, count)) {
    WrongKind(r, path, "[x, y, z] Euler degrees or [x, y, z, w]", v);
    return false;
  }
  if (count == 3) {
    out = Math::Euler({values[0], values[1], values[2]});
    return true;
  }
  const Quaternion q(values[3], values[0], values[1], values[2]);
  if (glm::dot(q, q) < 1e-12f) {
    r.Warn(path, "quaternion of zero length");
    return false;
  }
  out = glm::normalize(q);
  return true;
}

bool FieldTraits<Color>::Read(Color& out, const Json& v, FieldReader& r, const std::string& path) {
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      float channels[4] = {0, 0, 0, 1};
      bool ok = true;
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
    r.Warn(path, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
    return false;
  }
  float values[4] = {0, 0, 0, 1};
  size_t count = 0;
  if (!field_detail::ReadFloats(v, values, 3, 4, count)) {
    WrongKind(r, path, "a colour [r, g, b(, a)]", v);
    return false;
  }
  out = {values[0], values[1], values[2], values[3]};
  return true;
}
