#pragma once
// How each kind of reflected field is read from data, written back and copied when an object
// is cloned. A module adds a field kind by specialising FieldTraits for its type (asset
// references do, in assets/AssetRef.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/Math.h"
#include "platform/base/Rect.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

class Asset;
using Json = nlohmann::json;

// What a field reader needs from whoever is loading the data: a place to report problems, a
// way to resolve object references once the whole file exists, and asset loading.
class FieldReader {
 public:
  virtual ~FieldReader() = default;
  virtual void Warn(std::string_view jsonPath, std::string_view message) = 0;
  // `assign` is called with the object found at `objectPath`; it returns false and sets the
  // error text when that object cannot serve (no component of the wanted type).
  using RefAssign = std::function<bool(GameObject* target, std::string& error)>;
  virtual void DeferRef(std::string jsonPath, std::string objectPath, RefAssign assign) = 0;
  virtual std::shared_ptr<Asset> LoadAsset(std::type_index type, const std::string& path,
                                           std::string_view jsonPath) = 0;
};

// While cloning: the clone of an original object or component, or null if it lies outside the
// cloned hierarchy (references to it are then kept as they are).
class CloneMap {
 public:
  virtual ~CloneMap() = default;
  virtual Object* Map(const Object* original) const = 0;
};

// Type-erased operations of one field kind.
struct FieldCodec {
  const char* kind;
  bool (*read)(void* field, const Json& value, FieldReader& reader, const std::string& path);
  Json (*write)(const void* field);
  void (*clone)(void* dst, const void* src, const CloneMap& map);
};

namespace field_detail {
std::string KindOfJson(const Json& value);
void WrongKind(FieldReader& r, const std::string& path, const char* expected, const Json& v);
bool ReadFloats(const Json& v, float* out, size_t minCount, size_t maxCount, size_t& count);
// Path of `obj` from its root, "Root/Child/Leaf".
std::string PathOf(const GameObject* obj);
const std::vector<std::pair<std::string, int>>* EnumNames(std::type_index type);
}  // namespace field_detail

template <typename V, typename Enable = void>
struct FieldTraits;  // no specialisation: the type cannot be a reflected field

template <typename V>
struct ValueClone {
  static void Clone(V& dst, const V& src, const CloneMap&) { dst = src; }
};

template <>
struct FieldTraits<bool> : ValueClone<bool> {
  static constexpr const char* kind = "bool";
  static bool Read(bool& out, const Json& v, FieldReader& r, const std::string& path);
  static Json Write(const bool& v) { return v; }
};
template <>
struct FieldTraits<int> : ValueClone<int> {
  static constexpr const char* kind = "int";
  static bool Read(int& out, const Json& v, FieldReader& r, const std::string& path);
  static Json Write(const int& v) { return v; }
};
template <>
struct FieldTraits<int64_t> : ValueClone<int64_t> {
  static constexpr const char* kind = "long";
  static bool Read(int64_t& out, const Json& v, FieldReader& r, const std::string& path);
  static Json Write(const int64_t& v) { return v; }
};
template <>
struct FieldTraits<float> : ValueClone<float> {
  static constexpr const char* kind = "float";
  static bool Read(float& out, const Json& v, FieldReader& r, const std::string& path);
  static Json Write(const float& v) { return v; }
};
template <>
struct FieldTraits<std::string> : ValueClone<std::string> {
  static constexpr const char* kind = "string";
  static bool Read(std::string& out, const Json& v, FieldReader& r, const std::string& path);
  static Json Write(const std::string& v) { return v; }
};
template <>
struct FieldTraits<Vector2> : ValueClone<Vector2> {
  static constexpr const char* kind = "vector2";
  static bool Read(Vector2& out, const Json& v, FieldReader& r, const std::string& path);
  static Json Write(const Vector2& v) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldTraits<Vector3> : ValueClone<Vector3> {
  static constexpr const char* kind = "vector3";
  static bool Read(Vector3& out, const Json& v, FieldReader& r, const std::string& path);
  static Json Write(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldTraits<Vector4> : ValueClone<Vector4> {
  static constexpr const char* kind = "vector4";
  static bool Read(Vector4& out, const Json& v, FieldReader& r, const std::string& path);
  static Json Write(const Vector4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
};
// Three numbers are Euler degrees, four are a quaternion (x, y, z, w).
template <>
struct FieldTraits<Quaternion> : ValueClone<Quaternion> {
  static constexpr const char* kind = "quaternion";
  static bool Read(Quaternion& out, const Json& v, FieldReader& r, const std::string& path);
  static Json Write(const Quaternion& v) { return Json::array({v.x, v.y, v.z, v.w}); }
};
// In data: [x, y, width, height].
template <>
struct FieldTraits<Rect> : ValueClone<Rect> {
  static constexpr const char* kind = "rect";
  static bool Read(Rect& out, const Json& v, FieldReader& r, const std::string& path);
  static Json Write(const Rect& v) { return Json::array({v.x, v.y, v.width, v.height}); }
};
// [r, g, b], [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldTraits<Color> : ValueClone<Color> {
  static constexpr const char* kind = "color";
  static bool Read(Color& out, const Json& v, FieldReader& r, const std::string& path);
  static Json Write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};

// Enums: an integer, or a name registered with TypeRegistry::RegisterEnum.
template <typename E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> : ValueClone<E> {
  static constexpr const char* kind = "enum";
  static bool Read(E& out, const Json& v, FieldReader& r, const std::string& path) {
    if (v.is_number_integer()) {
      out = static_cast<E>(v.get<int64_t>());
      return true;
    }
    if (v.is_string()) {
      if (const auto* names = field_detail::EnumNames(typeid(E))) {
        for (const auto& [name, value] : *names) {
          if (name == v.get_ref<const std::string&>()) {
            out = static_cast<E>(value);
            return true;
          }
        }
      }
      r.Warn(path, "unknown enum value \"" + v.get<std::string>() + "\"");
      return false;
    }
    field_detail::WrongKind(r, path, kind, v);
    return false;
  }
  static Json Write(const E& v) { return static_cast<int64_t>(v); }
};

template <typename V>
struct FieldTraits<std::vector<V>> {
  static constexpr const char* kind = "array";
  static bool Read(std::vector<V>& out, const Json& v, FieldReader& r, const std::string& path) {
    if (!v.is_array()) {
      field_detail::WrongKind(r, path, kind, v);
      return false;
    }
    // Sized once so that element addresses stay put for references resolved later.
    std::vector<V> values(v.size());
    bool ok = true;
    for (size_t i = 0; i < v.size(); ++i) {
      ok = FieldTraits<V>::Read(values[i], v[i], r, path + "/" + std::to_string(i)) && ok;
    }
    out = std::move(values);
    return ok;
  }
  static Json Write(const std::vector<V>& v) {
    Json out = Json::array();
    for (const V& e : v)
      out.push_back(FieldTraits<V>::Write(e));
    return out;
  }
  static void Clone(std::vector<V>& dst, const std::vector<V>& src, const CloneMap& map) {
    dst.resize(src.size());
    for (size_t i = 0; i < src.size(); ++i)
      FieldTraits<V>::Clone(dst[i], src[i], map);
  }
};

// References: null, or { "ref": "Root/Child" } (optionally "type": a component type name when
// the field's type alone is ambiguous, e.g. an interface several components implement).
template <typename T>
struct FieldTraits<Ref<T>> {
  static constexpr const char* kind = "reference";

  static bool Read(Ref<T>& out, const Json& v, FieldReader& r, const std::string& path) {
    if (v.is_null()) {
      out = nullptr;
      return true;
    }
    if (!v.is_object() || !v.contains("ref") || !v["ref"].is_string()) {
      r.Warn(path, "expected a reference { \"ref\": \"object/path\" }, got " +
                       field_detail::KindOfJson(v));
      return false;
    }
    for (const auto& [key, value] : v.items()) {
      if (key != "ref" && key != "type") r.Warn(path + "/" + key, "unknown key in reference");
    }
    std::string typeName =
        v.contains("type") && v["type"].is_string() ? v["type"].get<std::string>() : "";
    Ref<T>* field = &out;
    r.DeferRef(path, v["ref"].get<std::string>(),
               [field, typeName](GameObject* target, std::string& error) {
                 return Assign(*field, target, typeName, error);
               });
    return true;
  }

  static Json Write(const Ref<T>& v) {
    T* target = v.get();
    if (target == nullptr) return nullptr;
    const GameObject* obj = nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
      obj = target;
    } else {
      const auto* c = dynamic_cast<const Component*>(target);
      obj = c != nullptr ? c->gameObject() : nullptr;
    }
    return Json{{"ref", field_detail::PathOf(obj)}};
  }

  static void Clone(Ref<T>& dst, const Ref<T>& src, const CloneMap& map) {
    T* target = src.get();
    if (target == nullptr) {
      dst = nullptr;
      return;
    }
    const Object* original;
    if constexpr (std::is_base_of_v<Object, T>)
      original = target;
    else
      original = dynamic_cast<const Object*>(target);
    Object* mapped = map.Map(original);
    if (mapped == nullptr) {
      dst = src;
    } else if constexpr (std::is_base_of_v<Object, T>) {
      dst = static_cast<T*>(mapped);
    } else {
      dst = dynamic_cast<T*>(mapped);
    }
  }

  static bool Assign(Ref<T>& field, GameObject* target, const std::string& typeName,
                     std::string& error);
};

template <typename T>
bool FieldTraits<Ref<T>>::Assign(Ref<T>& field, GameObject* target, const std::string& typeName,
                                 std::string& error) {
  if constexpr (std::is_same_v<T, GameObject>) {
    field = target;
    return true;
  } else {
    T* typed = nullptr;
    if (typeName.empty()) {
      typed = target->GetComponent<T>();
    } else {
      Component* found = target->GetComponentByTypeName(typeName);
      if (found == nullptr) {
        error = "no component " + typeName + " on " + field_detail::PathOf(target);
        return false;
      }
      typed = dynamic_cast<T*>(found);
    }
    if (typed == nullptr) {
      error = "no component of the referenced type on " + field_detail::PathOf(target);
      return false;
    }
    field = typed;
    return true;
  }
}

template <typename V>
const FieldCodec& CodecFor() {
  using Traits = FieldTraits<V>;
  static const FieldCodec codec{
      Traits::kind,
      [](void* field, const Json& value, FieldReader& reader, const std::string& path) {
        return Traits::Read(*static_cast<V*>(field), value, reader, path);
      },
      [](const void* field) { return Traits::Write(*static_cast<const V*>(field)); },
      [](void* dst, const void* src, const CloneMap& map) {
        Traits::Clone(*static_cast<V*>(dst), *static_cast<const V*>(src), map);
      }};
  return codec;
}
