#pragma once
// A piece of behaviour or data attached to a GameObject. Components are owned by their object
// and created through AddComponent, a scene file or Instantiate.

#include <string>
#include <typeindex>
#include <vector>

#include "platform/scene/Object.h"

class TypeInfoBase;

class Component : public Object {
 public:
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  // Registered type, or null for a type that never registered.
  const TypeInfoBase* type() const { return type_; }
  const std::string& TypeName() const;

  template <typename T>
  T* GetComponent() const;
  template <typename T>
  std::vector<T*> GetComponents() const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent() const;

 protected:
  Component() = default;

 private:
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
  const TypeInfoBase* type_ = nullptr;
};
