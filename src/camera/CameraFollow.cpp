/*
 * Stores a follow point and a list of weighted targets; setting the point also moves this object's
 * own transform.
 */
#include "camera/CameraFollow.h"

#include "platform/reflect/TypeRegistry.h"

void CameraFollow::Awake() {
  Instance = this;
}

void CameraFollow::SetPosition(const Vector3& value) {
  position = value;
  transform()->SetPosition(value);
}

void CameraFollow::RemoveTargets() {
  targets.clear();
}

void CameraFollow::AddTarget(Transform* target, float radius, float priority) {
  // A null target is skipped without a message.
  if (target == nullptr) return;
  targets.push_back(Target{target, radius, priority});
}

PT_REGISTER_COMPONENT(CameraFollow, Behaviour);
