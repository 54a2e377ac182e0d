#pragma once
// A value that tells its owner when it is assigned, as the big engines' properties do:
// `toggle->isOn = true` runs the owner's Set(value, true), which clamps, stores and notifies;
// reading gives the stored value. Scene data, cloning and animation store the value directly,
// without notifying (the owner settles it when enabled).

#include <string>

#include "platform/reflect/FieldTraits.h"

template <typename Owner, typename V>
class UIProperty {
 public:
  explicit UIProperty(Owner* owner, V initial = V{}) : value_(initial), owner_(owner) {}
  UIProperty(const UIProperty&) = delete;

  operator V() const { return value_; }
  V get() const { return value_; }
  UIProperty& operator=(V value) {
    owner_->Set(value, true);
    return *this;
  }
  UIProperty& operator=(const UIProperty& other) { return *this = other.value_; }

 private:
  friend Owner;
  friend struct FieldTraits<UIProperty>;

  V value_;
  Owner* owner_;
};

template <typename Owner, typename V>
struct FieldTraits<UIProperty<Owner, V>> {
  // V's kind: animation curves drive it as a V (stored first, so writes land on the value).
  static constexpr const char* kind = FieldTraits<V>::kind;
  static bool Read(UIProperty<Owner, V>& out, DataView v, FieldReader& r, const std::string& path) {
    return FieldTraits<V>::Read(out.value_, v, r, path);
  }
  static void Write(const UIProperty<Owner, V>& v, DataWriter out) {
    FieldTraits<V>::Write(v.value_, out);
  }
  static void Clone(UIProperty<Owner, V>& dst, const UIProperty<Owner, V>& src, const CloneMap&) {
    dst.value_ = src.value_;
  }
};
