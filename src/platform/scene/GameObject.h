/*
 * Answers component queries by scanning the owned list with dynamic_cast, so asking for a base
 * class also finds derived components, in list order. Downward searches follow the Transform tree
 * and can leave out inactive branches; upward searches follow parent links. Component's templates
 * forward to those of its object. They are defined here because they need the full GameObject
 * type.
 */
#pragma once
// An object of the scene: a name, a layer, an active flag, one Transform and the components it
// owns. Objects are created in a scene (the active one unless told otherwise) and owned by it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

class Scene;

class GameObject final : public Object {
 public:
  ~GameObject() override;

  // A new object in the active scene, at the origin, under `parent` if given.
  static GameObject* Create(std::string name, Transform* parent = nullptr);

  std::string name;

  int layer() const { return layer_; }
  // Accepts 0 to 31; other values log a warning and leave the layer as it was.
  void SetLayer(int layer);
  bool activeSelf() const { return activeSelf_; }
  // Differs from activeSelf() when an ancestor is inactive: the object's own switch can be on
  // while this is false.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);
  bool isStatic = false;

  Transform* transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  // Transform is excluded because the constructor already makes the object's single one. May
  // return null if a callback destroys the new component while it is being attached.
  template <typename T>
  T* AddComponent() requires(std::is_base_of_v<Component, T> && !std::is_same_v<T, Transform>);
  // By registered type; null (with a warning) for a type that cannot be created.
  Component* AddComponent(const TypeInfoBase& type);

  template <typename T>
  T* GetComponent() const;
  template <typename T>
  std::vector<T*> GetComponents() const;
  // Appends to `out` without clearing it, which lets a hierarchy search gather many objects into
  // one vector.
  template <typename T>
  void GetComponents(std::vector<T*>& out) const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent() const;

  // The first component whose registered type is `typeName` or derives from it.
  Component* GetComponentByTypeName(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Scene;
  friend class Object;
  friend class Transform;

  GameObject(Scene* scene, std::string objectName);
  // Common path of both AddComponent overloads. Takes ownership, sets owner and type, then lets a
  // live scene refresh a behaviour.
  Component* Attach(std::unique_ptr<Component> component, std::type_index type);
  void RemoveComponent(Component* component);
  void RefreshActiveInHierarchy();

  Scene* scene_;
  // Points at the Transform held in components_, so it must not be deleted separately.
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  int layer_ = 0;
  bool activeSelf_ = true;
  // Cached result of activeSelf_ and the parent's own cached value. RefreshActiveInHierarchy must
  // run after either changes, parents before children.
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  size_t sceneIndex_ = 0;
};

template <typename T>
T* GameObject::AddComponent() requires(std::is_base_of_v<Component, T> &&
                                       !std::is_same_v<T, Transform>) {
  return static_cast<T*>(Attach(std::unique_ptr<Component>(new T()), typeid(T)));
}

template <typename T>
T* GameObject::GetComponent() const {
  // The Transform is known without a scan, and this branch makes the lookup constant in time.
  if constexpr (std::is_same_v<T, Transform>) {
    return transform_;
  } else {
    for (const auto& c : components_) {
      // The first match wins, so with several components of one type the earliest in the list is
      // returned.
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
}

template <typename T>
void GameObject::GetComponents(std::vector<T*>& out) const {
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  GetComponents(out);
  return out;
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  // Descendants of an inactive object are inactive too, so the whole branch can be given up here.
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  // The object itself is tried before its children, and each child's branch is finished before the
  // next child.
  if (T* own = GetComponent<T>()) return own;
  for (int i = 0; i < transform_->childCount(); ++i) {
    if (T* found =
            transform_->GetChild(i)->gameObject()->GetComponentInChildren<T>(includeInactive))
      return found;
  }
  return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  transform_->VisitHierarchy([&](Transform& t) {
    GameObject* go = t.gameObject();
    // False tells the visitor that this object contributed nothing; its descendants couldn't match
    // either.
    if (!includeInactive && !go->activeInHierarchy_) return false;
    go->GetComponents(out);
    return true;
  });
  return out;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
  // Starts at the object itself and ignores active state, so a component on an inactive ancestor
  // is found too.
  for (const Transform* t = transform_; t != nullptr; t = t->parent()) {
    if (T* found = t->gameObject()->GetComponent<T>()) return found;
  }
  return nullptr;
}

template <typename T>
T* Component::GetComponent() const {
  // Needs gameObject_, which is set only after construction, so a component's constructor can't
  // use these lookups.
  return gameObject_->GetComponent<T>();
}
template <typename T>
std::vector<T*> Component::GetComponents() const {
  return gameObject_->GetComponents<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

template <typename T>
T* Object::Instantiate(const T* original,
                       Transform* parent) requires(std::is_base_of_v<Component, T>) {
  // Returns null quietly, whereas the GameObject overload logs an error.
  if (original == nullptr) return nullptr;
  const GameObject* source = original->gameObject();
  // The whole object is cloned with its children, although only one component is handed back.
  GameObject* clone = Instantiate(source, parent);
  if (clone == nullptr) return nullptr;
  // The clone's component at the same place in its list as the original's.
  const auto& from = source->components();
  for (size_t i = 0; i < from.size(); ++i) {
    if (from[i].get() == original) return static_cast<T*>(clone->components()[i].get());
  }
  return nullptr;
}
