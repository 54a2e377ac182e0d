/*
 * Keeps a follow offset and a damping value that can be overridden and later put back to
 * defaultDamping.
 */
#include "camera/CameraManager.h"

#include "platform/reflect/TypeRegistry.h"

void CameraManager::Awake() {
  Instance = this;
}

void CameraManager::GameSceneSmooth(float value) {
  damping = value;
}

// The smoothing flag and speed are ignored.
void CameraManager::SetFollowOffset(const Vector3& offset, bool, float) {
  followOffset = offset;
}

void CameraManager::RestoreGameSceneSmooth() {
  damping = defaultDamping;
}

PT_REGISTER_COMPONENT(CameraManager, Behaviour);
