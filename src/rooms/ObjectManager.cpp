/*
 * Wraps Resources::LoadAsync so that a caller hears the outcome of a load whether it worked or
 * not; an empty callback is allowed and simply skips the report.
 */
#include "rooms/ObjectManager.h"

#include <utility>

#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/base/Debug.h"
#include "platform/render/Material.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

void ObjectManager::LoadMaterial(const std::string& path, MaterialLoaded callback) {
  Resources::LoadAsync<Material>(
      path, [path, callback = std::move(callback)](std::shared_ptr<Material> material) {
        if (material == nullptr) Debug::LogWarning("LoadMaterial failed. Path = ", path);
        // Worked out before the call, since moving material into the first argument could empty it
        // before the second was read.
        const bool ok = material != nullptr;
        if (callback) callback(std::move(material), ok);
      });
}

void ObjectManager::LoadSceneObject(const std::string& path, Transform* parent, Loaded callback) {
  // The parent may be destroyed before the load completes: hold it by Ref.
  const bool hasParent = parent != nullptr;
  Ref<Transform> parentRef(parent);
  Resources::LoadAsync<Prefab>(path, [path, hasParent, parentRef, callback = std::move(callback)](
                                         std::shared_ptr<Prefab> prefab) {
    GameObject* instance = nullptr;
    // A null parentRef alone is ambiguous: with hasParent false the instance is wanted without a
    // parent, with hasParent true the parent has gone and nothing is created.
    if (prefab != nullptr && !(hasParent && !parentRef))
      instance = Object::Instantiate(prefab->root(), parentRef.get());
    if (instance == nullptr) Debug::LogWarning("LoadSceneObject failed. Path = ", path);
    if (callback) callback(instance, instance != nullptr);
  });
}

void ObjectManager::UnloadSceneObject(GameObject* obj) {
  if (obj != nullptr) Object::DestroyImmediate(obj);
}
