#pragma once
// Ref<T>: the way to hold a scene object or component beyond one call. It reads as null once
// its target is destroyed, so class-wide `Instance` references and scene-set references never
// dangle. T may be an interface that scene components implement.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/scene/Object.h"

template <typename T>
class Ref {
 public:
  using element_type = T;

  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Assign(target); }
  template <typename U>
  requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& other) {
    Assign(other.get());
  }

  Ref& operator=(T* target) {
    Assign(target);
    return *this;
  }
  Ref& operator=(std::nullptr_t) {
    Assign(nullptr);
    return *this;
  }

  T* get() const { return ptr_ != nullptr && Object::IsAlive(slot_, generation_) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  void Assign(T* target) {
    ptr_ = target;
    slot_ = 0;
    generation_ = 0;
    if (target == nullptr) return;
    const Object* obj;
    if constexpr (std::is_base_of_v<Object, T>) {
      obj = target;
    } else {
      obj = dynamic_cast<const Object*>(target);
    }
    if (obj == nullptr) {
      ptr_ = nullptr;
      return;
    }
    slot_ = obj->slot();
    generation_ = obj->generation();
  }

  T* ptr_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};
