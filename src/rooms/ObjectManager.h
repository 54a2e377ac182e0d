#pragma once
// Asynchronous loading of named resources: a material, or a prefab of which one instance is
// created under a parent. The rooms and the level stage load through it. Completions come on a
// later frame, on the main thread; a failed load warns with its path before the callback.

#include <functional>
#include <memory>
#include <string>

class GameObject;
class Material;
class Transform;

class ObjectManager {
 public:
  using MaterialLoaded = std::function<void(std::shared_ptr<Material> material, bool ok)>;
  using Loaded = std::function<void(GameObject* instance, bool ok)>;

  // Calls back with the material and true, or with null and false after a warning naming the
  // path.
  static void LoadMaterial(const std::string& path, MaterialLoaded callback);
  // Calls back with the new instance (the template's local placement kept) and true, or with
  // null and false after a warning naming the path (a missing resource, or a parent destroyed
  // meanwhile).
  static void LoadSceneObject(const std::string& path, Transform* parent, Loaded callback);
  // Destroys `obj` and its children at once; null is ignored.
  static void UnloadSceneObject(GameObject* obj);
};
