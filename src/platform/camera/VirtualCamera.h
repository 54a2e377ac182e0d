#pragma once
// A camera placement the CameraBrain can hand to the real camera: a lens, and on the same
// object a FollowBody (where to stand, after `follow`) and a GroupFramingAim (where to look,
// at `lookAt`). The enabled virtual camera with the highest priority is live; the brain
// updates it once a frame, after every Update, and this object's transform holds the result.
//   { "type": "VirtualCamera", "priority": 10, "follow": { "ref": "Anchor", "type": "Transform" },
//     "lookAt": { "ref": "Anchor", "type": "Transform" }, "fieldOfView": 60,
//     "nearClipPlane": 0.3, "farClipPlane": 1000 }

#include "platform/base/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class VirtualCamera : public Behaviour {
 public:
  int priority = 10;
  Ref<Transform> follow;
  Ref<Transform> lookAt;
  // The lens: vertical field of view in degrees, clip distances.
  float fieldOfView = 60.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;

  // The next update ignores damping: the camera jumps straight to its place. A camera that
  // has never been updated, or has just gone live, starts with a cut.
  void Cut() { cut_ = true; }
  // Places this camera for a frame of `deltaTime` seconds on a screen of `aspect`.
  void UpdateState(float deltaTime, float aspect);

  // The enabled camera with the highest priority (ties: the one enabled last); null if none.
  static VirtualCamera* Live();

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeInfo<VirtualCamera>& t);

 private:
  // Where the body put the camera, before the aim moved it along the view: the body damps
  // from here, so framing never feeds back into following. Without a body the camera keeps
  // the place it had when it was last cut.
  Vector3 bodyPosition_{0, 0, 0};
  bool cut_ = true;
};
