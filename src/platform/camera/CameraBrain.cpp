/*
 * Copies the live virtual camera's placement and lens to the real Camera once a frame, with the
 * summed impulse shake added to the position.
 */
#include "platform/camera/CameraBrain.h"

#include "platform/base/Debug.h"
#include "platform/camera/CameraImpulseSource.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"

PT_REGISTER_COMPONENT(CameraBrain, Behaviour);

void CameraBrain::Awake() {
  camera_ = GetComponent<Camera>();
  if (!camera_) Debug::LogWarning("CameraBrain on ", gameObject()->name, ": no Camera to drive");
}

void CameraBrain::LateUpdate() {
  Camera* camera = camera_.get();
  VirtualCamera* live = VirtualCamera::Live();
  if (camera == nullptr || live == nullptr) return;
  if (live != active_.get()) {
    // Has to precede UpdateState, so that the update jumps to the new place instead of damping
    // towards it.
    live->Cut();
    active_ = live;
  }
  live->UpdateState(Time::deltaTime, camera->aspect());

  const Transform* placed = live->transform();
  const Quaternion rotation = placed->rotation();
  const Vector3 shake = CameraImpulseSource::TotalShakeAt(Time::time);
  // The shake is in camera space, so the rotation turns it into world space. It goes into this
  // transform, not the virtual camera's, which stays unshaken.
  transform()->SetPositionAndRotation(placed->position() + rotation * shake, rotation);
  camera->fieldOfView = live->fieldOfView;
  camera->nearClipPlane = live->nearClipPlane;
  camera->farClipPlane = live->farClipPlane;
}
