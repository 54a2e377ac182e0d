#pragma once
// Base of everything that lives in a scene (game objects and components). Each object owns a
// slot in a generation table so that a Ref<T> can tell, in O(1), whether its target still
// exists: destroying an object bumps the slot's generation and every Ref to it reads null.

#include <cstdint>
#include <string>
#include <type_traits>

class GameObject;
class Component;
class Transform;

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return generation_; }
  // Unique for the whole run, never reused (slots are).
  uint64_t GetInstanceID() const { return instanceId_; }

  // True when slot/generation still name a live object.
  static bool IsAlive(uint32_t slot, uint32_t generation);
  static Object* Resolve(uint32_t slot, uint32_t generation);
  static size_t LiveCount();

  // Lifetime, as the big engines spell it. Destroy takes effect at the end of the frame
  // (or after `delay` seconds); DestroyImmediate at once.
  static void Destroy(GameObject* obj, float delay = 0.0f);
  static void Destroy(Component* component, float delay = 0.0f);
  static void DestroyImmediate(GameObject* obj);
  static void DestroyImmediate(Component* component);

  // Clones `original` with its children and components (reflected fields are copied; references
  // into the cloned hierarchy are redirected to the clone), keeping its local placement under
  // `parent`, and runs Awake on the clone before returning.
  static GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
  template <typename T>
  static T* Instantiate(const T* original,
                        Transform* parent = nullptr) requires(std::is_base_of_v<Component, T>);

 private:
  uint32_t slot_;
  uint32_t generation_;
  uint64_t instanceId_;
};
