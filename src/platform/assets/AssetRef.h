#pragma once
// A reflected field that names an asset: in data it is the asset's resource path, loaded
// (or taken from the cache) while the scene or prefab is read.

#include <memory>
#include <string>

#include "platform/assets/Asset.h"
#include "platform/reflect/FieldTraits.h"

template <typename T>
struct AssetRef {
  std::shared_ptr<T> asset;

  T* get() const { return asset.get(); }
  T* operator->() const { return asset.get(); }
  explicit operator bool() const { return asset != nullptr; }
};

template <typename T>
struct FieldTraits<AssetRef<T>> : ValueClone<AssetRef<T>> {
  static constexpr const char* kind = "asset path";
  static bool Read(AssetRef<T>& out, DataView v, FieldReader& r, const std::string& path) {
    if (v.IsNull()) {
      out.asset = nullptr;
      return true;
    }
    if (!v.IsString()) {
      field_detail::WrongKind(r, path, kind, v);
      return false;
    }
    std::shared_ptr<Asset> loaded = r.LoadAsset(typeid(T), v.String(), path);
    out.asset = std::dynamic_pointer_cast<T>(loaded);
    return out.asset != nullptr;
  }
  static void Write(const AssetRef<T>& v, DataWriter out) {
    if (v.asset != nullptr)
      out.String(v.asset->path());
    else
      out.Null();
  }
};
