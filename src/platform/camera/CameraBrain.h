#pragma once
// Sits on the real Camera and drives it: each LateUpdate it updates the live virtual camera
// (the enabled one with the highest priority), copies its placement and lens (field of view,
// clip planes) to the camera, and adds the shakes of the impulse sources on top. Going over
// to another virtual camera is a cut.
//   { "type": "CameraBrain" }   (next to a "Camera")

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class Camera;
class VirtualCamera;

class CameraBrain : public Behaviour {
 public:
  // The virtual camera that drove the camera this frame; null before the first.
  VirtualCamera* ActiveVirtualCamera() const { return active_.get(); }

  void Awake() override;
  void LateUpdate() override;

 private:
  Ref<Camera> camera_;
  Ref<VirtualCamera> active_;
};
