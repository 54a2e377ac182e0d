#include "rooms/ObjectManager.h"

#include <memory>
#include <utility>

#include "platform/app/Debug.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

void ObjectManager::LoadSceneObject(const std::string& path, Transform* parent, Loaded callback) {
  // The parent may be destroyed before the load completes: hold it by Ref.
  const bool hasParent = parent != nullptr;
  Ref<Transform> parentRef(parent);
  Resources::LoadAsync<Prefab>(path, [path, hasParent, parentRef, callback = std::move(callback)](
                                         std::shared_ptr<Prefab> prefab) {
    GameObject* instance = nullptr;
    if (prefab == nullptr) {
      Debug::LogWarning("ObjectManager: resource failed to load. Path: ", path);
    } else if (hasParent && !parentRef) {
      Debug::LogWarning("ObjectManager: parent destroyed before the load completed. Path: ", path);
    } else {
      instance = Object::Instantiate(*prefab, parentRef.get());
    }
    if (callback) callback(instance, instance != nullptr);
  });
}

void ObjectManager::UnloadSceneObject(GameObject* obj) {
  if (obj != nullptr) Object::DestroyImmediate(obj);
}
