#pragma once
// The aim of a virtual camera: where it looks. It turns the camera towards its look-at
// target, a CameraTargetGroup's weighted centre or a plain transform, plus
// `trackedObjectOffset` (world space), and places that point at height `screenY` on the
// screen (0 bottom, 1 top). For a group it may also move the camera along the view, by at
// most maxDollyIn towards the group or maxDollyOut away, until the group's sphere fills
// `framingSize` of the screen's narrower side.
//   { "type": "GroupFramingAim", "trackedObjectOffset": [0, 0, 16], "screenY": 0.6,
//     "framingSize": 0.9, "maxDollyIn": 10, "maxDollyOut": 10 }

#include "platform/base/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"

class VirtualCamera;

class GroupFramingAim : public Behaviour {
 public:
  Vector3 trackedObjectOffset{0, 0, 0};
  float screenY = 0.5f;
  float framingSize = 0.8f;
  float maxDollyIn = 0.0f;
  float maxDollyOut = 0.0f;

  // The point looked at: the group's centre or the target's position, plus the offset.
  Vector3 TrackedPoint(const Transform& lookAt) const;
  // Turns `camera`, standing at `position`, towards its look-at target, moving it along the
  // view when framing a group. `aspect` is the screen's width over height.
  void Aim(const VirtualCamera& camera, const Transform& lookAt, float aspect, Vector3& position,
           Quaternion& rotation) const;

  static void Reflect(TypeInfo<GroupFramingAim>& t);

 private:
  // How far to move towards the group (negative: away) to frame it.
  float DollyFor(const VirtualCamera& camera, const Transform& lookAt, float distance,
                 float aspect) const;
};
