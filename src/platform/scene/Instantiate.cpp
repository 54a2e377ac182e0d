/*
 * Clones an object with its children in two passes inside one scene batch. CloneObject first
 * builds the new objects and components and records each original with its copy; CloneHierarchy
 * then copies the reflected fields, using that record to redirect references.
 */
#include "platform/scene/Instantiate.h"

#include <unordered_map>

#include "platform/base/Debug.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/ActiveScene.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace {

class HierarchyMap final : public CloneMap {
 public:
  // Null means the original lies outside the cloned hierarchy or its component was skipped.
  Object* Map(const Object* original) const override {
    auto it = clones.find(original);
    return it != clones.end() ? it->second : nullptr;
  }
  std::unordered_map<const Object*, Object*> clones;
  std::vector<std::pair<const Component*, Component*>> components;
};

// Copies the object's own settings, then its components, then recurses into its children, so they
// are added in the original order. Component fields wait for the second pass.
GameObject* CloneObject(const GameObject& src, Scene& scene, Transform* parent, HierarchyMap& map) {
  GameObject* dst = scene.CreateGameObject(src.name, parent);
  dst->SetLayer(src.layer());
  dst->isStatic = src.isStatic;
  dst->SetActive(src.activeSelf());
  const Transform* from = src.transform();
  dst->transform()->SetLocalPosition(from->localPosition());
  dst->transform()->SetLocalRotation(from->localRotation());
  dst->transform()->SetLocalScale(from->localScale());
  map.clones[&src] = dst;
  map.clones[from] = dst->transform();

  for (const auto& c : src.components()) {
    // CreateGameObject already gave the copy a Transform, filled in above; adding another would
    // duplicate it.
    if (c.get() == from) continue;
    const TypeInfoBase* type = c->type();
    if (type == nullptr || !type->CanCreate()) {
      Debug::LogWarning("Instantiate ", src.name, ": component ", c->TypeName(),
                        " cannot be cloned");
      continue;
    }
    Component* copy = dst->AddComponent(*type);
    if (copy == nullptr) continue;
    if (auto* b = dynamic_cast<const Behaviour*>(c.get())) {
      // The switch is copied by hand here, ahead of the reflected fields.
      static_cast<Behaviour*>(copy)->enabled = bool(b->enabled);
    }
    map.clones[c.get()] = copy;
    map.components.push_back({c.get(), copy});
  }
  for (int i = 0; i < from->childCount(); ++i) {
    CloneObject(*from->GetChild(i)->gameObject(), scene, dst->transform(), map);
  }
  return dst;
}

}  // namespace

GameObject* CloneHierarchy(const GameObject& original, Scene& scene, Transform* parent) {
  HierarchyMap map;
  scene.BeginBatch();
  GameObject* root = CloneObject(original, scene, parent, map);
  // Fields after every object exists, so references inside the hierarchy find their clone.
  for (const auto& [src, dst] : map.components) {
    // If a component on A refers to child B, B's copy did not exist when A's component was made;
    // by now the map holds it. The batch stays open until these fields are filled.
    for (const FieldInfo* field : src->type()->AllFields()) {
      field->codec->clone(field->AddressIn(dst), field->AddressIn(const_cast<Component*>(src)),
                          map);
    }
  }
  scene.EndBatch();
  return root;
}

GameObject* Object::Instantiate(const GameObject* original, Transform* parent) {
  if (original == nullptr) {
    Debug::LogError("Instantiate: the object to clone is null");
    return nullptr;
  }
  // A parent decides the scene, so the clone lands beside its new siblings even when that scene is
  // not the active one.
  Scene* scene = parent != nullptr ? parent->gameObject()->scene() : ActiveScene::Get();
  return CloneHierarchy(*original, *scene, parent);
}
