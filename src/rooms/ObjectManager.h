#pragma once
// Asynchronous loading of named resources into the scene: a prefab resource is read on the
// resource worker and one instance of it is created under the given parent.

#include <functional>
#include <string>

class GameObject;
class Transform;

class ObjectManager {
 public:
  using Loaded = std::function<void(GameObject* instance, bool ok)>;

  // Calls back on a later frame with the new instance and true, or with null and false after a
  // warning naming the path (a missing resource, or a parent destroyed meanwhile).
  static void LoadSceneObject(const std::string& path, Transform* parent, Loaded callback);
  // Destroys `obj` and its children at once; null is ignored.
  static void UnloadSceneObject(GameObject* obj);
};
