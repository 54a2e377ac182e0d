/*
 * Builds objects around their Transform, attaches and finds components, and spreads active-state
 * changes down the hierarchy. SetActive and Attach hand behaviours to the scene's Refresh only
 * while the scene is live. Those calls can destroy the object or component being worked on, so the
 * code holds a Ref across them and checks it before going on. Destruction also goes through the
 * scene, at once or queued.
 */
#include "platform/scene/GameObject.h"

#include <algorithm>

#include "platform/base/Debug.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/ActiveScene.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Time.h"

// The Transform is wired by hand instead of through Attach, so transform_ is set from the start
// and it sits first in components_, which the destructor's order relies on.
GameObject::GameObject(Scene* scene, std::string objectName)
    : name(std::move(objectName)), scene_(scene) {
  auto transform = std::unique_ptr<Component>(new Transform());
  transform->gameObject_ = this;
  transform->type_ = TypeRegistry::Find<Transform>();
  transform_ = static_cast<Transform*>(transform.get());
  components_.push_back(std::move(transform));
}

GameObject::~GameObject() {
  // Components go last-added first, the Transform last, so none outlives the object.
  while (!components_.empty())
    components_.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  Scene* scene = parent != nullptr ? parent->gameObject()->scene() : ActiveScene::Get();
  return scene->CreateGameObject(std::move(name), parent);
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Debug::LogWarning("GameObject ", name, ": layer ", layer, " is outside 0..31");
    return;
  }
  layer_ = layer;
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  RefreshActiveInHierarchy();
}

// Active in hierarchy means active itself with a parent that is active in hierarchy. If the result
// is unchanged the walk stops, since the children depend on this object only through that value:
// switching on a child of an inactive parent changes nothing below it.
void GameObject::RefreshActiveInHierarchy() {
  const Transform* parent = transform_->parent();
  const bool now = activeSelf_ && (parent == nullptr || parent->gameObject()->activeInHierarchy_);
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Parent first, then children: a child's OnEnable may rely on its parent being ready.
  Ref<GameObject> self(this);
  if (scene_ != nullptr && scene_->live()) {
    // Indexing with a fresh size each turn stays valid if a callback adds components and the
    // vector reallocates.
    for (size_t i = 0; i < components_.size() && self; ++i) {
      if (auto* b = dynamic_cast<Behaviour*>(components_[i].get())) scene_->Refresh(*b);
    }
  }
  if (!self) return;
  for (int i = 0; i < transform_->childCount(); ++i) {
    transform_->GetChild(i)->gameObject()->RefreshActiveInHierarchy();
  }
}

// Takes ownership, and sets the owner and type before Refresh so callbacks can use them. Returns
// null if the component was destroyed during Refresh, so callers must check the result.
Component* GameObject::Attach(std::unique_ptr<Component> component, std::type_index type) {
  component->gameObject_ = this;
  component->type_ = TypeRegistry::Find(type);
  Component* raw = component.get();
  components_.push_back(std::move(component));
  if (auto* b = dynamic_cast<Behaviour*>(raw);
      b != nullptr && scene_ != nullptr && scene_->live()) {
    Ref<Component> alive(raw);
    scene_->Refresh(*b);
    if (!alive) return nullptr;
  }
  return raw;
}

Component* GameObject::AddComponent(const TypeInfoBase& type) {
  if (!type.CanCreate()) {
    Debug::LogWarning("AddComponent: type ", type.name(), " cannot be created");
    return nullptr;
  }
  return Attach(type.Create(), type.type());
}

void GameObject::RemoveComponent(Component* component) {
  auto it = std::find_if(components_.begin(), components_.end(),
                         [&](const auto& c) { return c.get() == component; });
  if (it != components_.end()) components_.erase(it);
}

// Returns the first match in attachment order; IsA lets a base type's name find a derived
// component.
Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
  const TypeInfoBase* wanted = TypeRegistry::Find(typeName);
  if (wanted == nullptr) return nullptr;
  for (const auto& c : components_) {
    if (c->type() != nullptr && c->type()->IsA(*wanted)) return c.get();
  }
  return nullptr;
}

// In a scene that is not live the object goes at once and the delay is ignored. Otherwise it is
// queued by absolute time, a negative delay counting as zero: at time 10, a delay of -3 gives 10
// and 3 gives 13.
void Object::Destroy(GameObject* obj, float delay) {
  if (obj == nullptr) return;
  Scene* scene = obj->scene();
  if (!scene->live()) {
    scene->DestroyNow(*obj);
    return;
  }
  scene->QueueDestroy(obj, Time::timeAsDouble + std::max(0.0f, delay));
}

void Object::Destroy(Component* component, float delay) {
  if (component == nullptr) return;
  Scene* scene = component->gameObject()->scene();
  if (!scene->live()) {
    scene->DestroyNow(*component);
    return;
  }
  scene->QueueDestroy(component, Time::timeAsDouble + std::max(0.0f, delay));
}

void Object::DestroyImmediate(GameObject* obj) {
  if (obj != nullptr) obj->scene()->DestroyNow(*obj);
}

void Object::DestroyImmediate(Component* component) {
  if (component != nullptr) component->gameObject()->scene()->DestroyNow(*component);
}
