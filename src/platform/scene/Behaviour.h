#pragma once
// A component with an enabled switch and the engine's callbacks. Awake runs once when the
// object first becomes active (even if this behaviour is disabled); OnEnable and OnDisable
// follow `enabled` and the object's active state; Start runs before the first Update; the
// per-frame hooks run only while the behaviour is enabled and its object active.

#include <string_view>

#include "platform/scene/Component.h"

class Collider;
struct Collision;
class Scene;

class Behaviour : public Component {
 public:
  // `behaviour->enabled = false;` switches the behaviour off and calls OnDisable.
  class EnabledProperty {
   public:
    explicit EnabledProperty(Behaviour* owner) : owner_(owner) {}
    EnabledProperty(const EnabledProperty&) = delete;
    operator bool() const { return value_; }
    EnabledProperty& operator=(bool value);
    EnabledProperty& operator=(const EnabledProperty& other) { return *this = bool(other); }

   private:
    friend class Behaviour;
    Behaviour* owner_;
    bool value_ = true;
  };

  EnabledProperty enabled{this};

  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate();
  virtual void Update();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnApplicationPause(bool) {}
  virtual void OnApplicationFocus(bool) {}
  virtual void OnApplicationQuit() {}

  // Delayed calls of this behaviour's own reflected methods, by name. They keep running while
  // the behaviour is disabled and end with its object.
  void Invoke(std::string_view method, float delay);
  void InvokeRepeating(std::string_view method, float delay, float repeatRate);
  void CancelInvoke(std::string_view method);
  void CancelInvoke();
  bool IsInvoking(std::string_view method) const;
  bool IsInvoking() const;

 protected:
  Behaviour() = default;

 private:
  friend class Scene;
  friend class GameObject;

  // Per-frame hooks a derived class may override; the base versions clear their bit, so a
  // behaviour without Update leaves the update list after one call.
  enum Hook : uint8_t { kFixedUpdate = 0, kUpdate = 1, kLateUpdate = 2, kHookCount = 3 };

  void SetEnabled(bool value);
  Scene* LiveScene() const;

  bool awoken_ = false;
  bool started_ = false;
  bool onEnableCalled_ = false;
  bool inStartQueue_ = false;
  bool hookPresent_[kHookCount] = {true, true, true};
  int hookIndex_[kHookCount] = {-1, -1, -1};
};
