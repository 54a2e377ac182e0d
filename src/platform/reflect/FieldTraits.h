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

#include "platform/base/Math.h"
#include "platform/base/Rect.h"
#include "platform/reflect/DataValue.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

class Asset;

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
  bool (*read)(void* field, DataView value, FieldReader& reader, const std::string& path);
  void (*write)(const void* field, DataWriter out);
  void (*clone)(void* dst, const void* src, const CloneMap& map);
};

namespace field_detail {
void WrongKind(FieldReader& r, const std::string& path, const char* expected, DataView v);
bool ReadFloats(DataView v, float* out, size_t minCount, size_t maxCount, size_t& count);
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
  static bool Read(bool& out, DataView v, FieldReader& r, const std::string& path);
  static void Write(const bool& v, DataWriter out) { out.Bool(v); }
};
template <>
struct FieldTraits<int> : ValueClone<int> {
  static constexpr const char* kind = "int";
  static bool Read(int& out, DataView v, FieldReader& r, const std::string& path);
  static void Write(const int& v, DataWriter out) { out.Int(v); }
};
template <>
struct FieldTraits<int64_t> : ValueClone<int64_t> {
  static constexpr const char* kind = "long";
  static bool Read(int64_t& out, DataView v, FieldReader& r, const std::string& path);
  static void Write(const int64_t& v, DataWriter out) { out.Int(v); }
};
template <>
struct FieldTraits<float> : ValueClone<float> {
  static constexpr const char* kind = "float";
  static bool Read(float& out, DataView v, FieldReader& r, const std::string& path);
  static void Write(const float& v, DataWriter out) { out.Number(v); }
};
template <>
struct FieldTraits<std::string> : ValueClone<std::string> {
  static constexpr const char* kind = "string";
  static bool Read(std::string& out, DataView v, FieldReader& r, const std::string& path);
  static void Write(const std::string& v, DataWriter out) { out.String(v); }
};
template <>
struct FieldTraits<Vector2> : ValueClone<Vector2> {
  static constexpr const char* kind = "vector2";
  static bool Read(Vector2& out, DataView v, FieldReader& r, const std::string& path);
  static void Write(const Vector2& v, DataWriter out) { out.Numbers({v.x, v.y}); }
};
template <>
struct FieldTraits<Vector3> : ValueClone<Vector3> {
  static constexpr const char* kind = "vector3";
  static bool Read(Vector3& out, DataView v, FieldReader& r, const std::string& path);
  static void Write(const Vector3& v, DataWriter out) { out.Numbers({v.x, v.y, v.z}); }
};
template <>
struct FieldTraits<Vector4> : ValueClone<Vector4> {
  static constexpr const char* kind = "vector4";
  static bool Read(Vector4& out, DataView v, FieldReader& r, const std::string& path);
  static void Write(const Vector4& v, DataWriter out) { out.Numbers({v.x, v.y, v.z, v.w}); }
};
// Three numbers are Euler degrees, four are a quaternion (x, y, z, w).
template <>
struct FieldTraits<Quaternion> : ValueClone<Quaternion> {
  static constexpr const char* kind = "quaternion";
  static bool Read(Quaternion& out, DataView v, FieldReader& r, const std::string& path);
  static void Write(const Quaternion& v, DataWriter out) { out.Numbers({v.x, v.y, v.z, v.w}); }
};
// In data: [x, y, width, height].
template <>
struct FieldTraits<Rect> : ValueClone<Rect> {
  static constexpr const char* kind = "rect";
  static bool Read(Rect& out, DataView v, FieldReader& r, const std::string& path);
  static void Write(const Rect& v, DataWriter out) { out.Numbers({v.x, v.y, v.width, v.height}); }
};
// [r, g, b], [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldTraits<Color> : ValueClone<Color> {
  static constexpr const char* kind = "color";
  static bool Read(Color& out, DataView v, FieldReader& r, const std::string& path);
  static void Write(const Color& v, DataWriter out) { out.Numbers({v.r, v.g, v.b, v.a}); }
};

// Enums: an integer, or a name registered with TypeRegistry::RegisterEnum.
template <typename E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> : ValueClone<E> {
  static constexpr const char* kind = "enum";
  static bool Read(E& out, DataView v, FieldReader& r, const std::string& path) {
    if (v.IsInt()) {
      out = static_cast<E>(v.Int());
      return true;
    }
    if (v.IsString()) {
      if (const auto* names = field_detail::EnumNames(typeid(E))) {
        for (const auto& [name, value] : *names) {
          if (name == v.String()) {
            out = static_cast<E>(value);
            return true;
          }
        }
      }
      r.Warn(path, "unknown enum value \"" + v.String() + "\"");
      return false;
    }
    field_detail::WrongKind(r, path, kind, v);
    return false;
  }
  static void Write(const E& v, DataWriter out) { out.Int(static_cast<int64_t>(v)); }
};

template <typename V>
struct FieldTraits<std::vector<V>> {
  static constexpr const char* kind = "array";
  static bool Read(std::vector<V>& out, DataView v, FieldReader& r, const std::string& path) {
    if (!v.IsArray()) {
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
  static void Write(const std::vector<V>& v, DataWriter out) {
    out.EmptyArray();
    for (const V& e : v)
      FieldTraits<V>::Write(e, out.Element());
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

  static bool Read(Ref<T>& out, DataView v, FieldReader& r, const std::string& path) {
    if (v.IsNull()) {
      out = nullptr;
      return true;
    }
    const DataView ref = v.Member("ref");
    if (!v.IsObject() || !ref.IsString()) {
      r.Warn(path, "expected a reference { \"ref\": \"object/path\" }, got " + v.KindName());
      return false;
    }
    v.ForEachMember([&](const std::string& key, DataView) {
      if (key != "ref" && key != "type") r.Warn(path + "/" + key, "unknown key in reference");
    });
    const DataView type = v.Member("type");
    std::string typeName = type.IsString() ? type.String() : "";
    Ref<T>* field = &out;
    r.DeferRef(path, ref.String(), [field, typeName](GameObject* target, std::string& error) {
      return Assign(*field, target, typeName, error);
    });
    return true;
  }

  static void Write(const Ref<T>& v, DataWriter out) {
    T* target = v.get();
    if (target == nullptr) {
      out.Null();
      return;
    }
    const GameObject* obj = nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
      obj = target;
    } else {
      const auto* c = dynamic_cast<const Component*>(target);
      obj = c != nullptr ? c->gameObject() : nullptr;
    }
    out.Member("ref").String(field_detail::PathOf(obj));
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
      [](void* field, DataView value, FieldReader& reader, const std::string& path) {
        return Traits::Read(*static_cast<V*>(field), value, reader, path);
      },
      [](const void* field, DataWriter out) { Traits::Write(*static_cast<const V*>(field), out); },
      [](void* dst, const void* src, const CloneMap& map) {
        Traits::Clone(*static_cast<V*>(dst), *static_cast<const V*>(src), map);
      }};
  return codec;
}
