/*
 * Turns changes of the enabled switch and requests for delayed calls into work for the owning
 * scene, which keeps the hook lists and the pending invokes. These routes go through LiveScene, so
 * outside a live scene the switch only stores its value and cancels do nothing.
 */
#include "platform/scene/Behaviour.h"

#include "platform/base/Debug.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Time.h"

Behaviour::EnabledProperty& Behaviour::EnabledProperty::operator=(bool value) {
  owner_->SetEnabled(value);
  return *this;
}

// The value is stored before Refresh so the scene sees the new state; assigning the current value
// again stops here and refreshes nothing.
void Behaviour::SetEnabled(bool value) {
  if (enabled.value_ == value) return;
  enabled.value_ = value;
  if (Scene* scene = LiveScene()) scene->Refresh(*this);
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled && gameObject() != nullptr && gameObject()->activeInHierarchy();
}

Scene* Behaviour::LiveScene() const {
  GameObject* go = gameObject();
  if (go == nullptr || go->scene() == nullptr || !go->scene()->live()) return nullptr;
  return go->scene();
}

// An override that calls this base version would drop its own hook as well.
void Behaviour::FixedUpdate() {
  if (Scene* scene = LiveScene()) scene->DropHook(*this, kFixedUpdate);
}

void Behaviour::Update() {
  if (Scene* scene = LiveScene()) scene->DropHook(*this, kUpdate);
}

void Behaviour::LateUpdate() {
  if (Scene* scene = LiveScene()) scene->DropHook(*this, kLateUpdate);
}

void Behaviour::Invoke(const std::string& method, float delay) {
  InvokeRepeating(method, delay, -1.0f);
}

void Behaviour::InvokeRepeating(const std::string& method, float delay, float repeatRate) {
  Scene* scene = LiveScene();
  if (scene == nullptr) {
    Debug::LogWarning("Invoke ", method, " on ", TypeName(), ": the object is not in a live scene");
    return;
  }
  // The due time is absolute: a delay of 2 asked for at time 10 is stored as 12.
  scene->invokes().Add(*this, method, Time::timeAsDouble + delay, repeatRate);
}

void Behaviour::CancelInvoke(const std::string& method) {
  if (Scene* scene = LiveScene()) scene->invokes().Cancel(*this, method);
}

void Behaviour::CancelInvoke() {
  if (Scene* scene = LiveScene()) scene->invokes().CancelAll(*this);
}

bool Behaviour::IsInvoking(const std::string& method) const {
  Scene* scene = LiveScene();
  return scene != nullptr && scene->invokes().IsInvoking(*this, method);
}

bool Behaviour::IsInvoking() const {
  Scene* scene = LiveScene();
  return scene != nullptr && scene->invokes().IsInvoking(*this);
}

PT_REGISTER_COMPONENT(Component, Component);
PT_REGISTER_COMPONENT(Behaviour, Component);
