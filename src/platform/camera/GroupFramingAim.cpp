/*
 * Turns a camera towards a point and, for a group, slides it along the line of sight first. Aim
 * finds the point, asks DollyFor for a signed distance, moves the position and then sets the
 * rotation. The slide stays on the line through the point, so the direction found before it still
 * holds afterwards.
 */
#include "platform/camera/GroupFramingAim.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/CameraTargetGroup.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/scene/Transform.h"

PT_REGISTER_COMPONENT(GroupFramingAim, Behaviour);

void GroupFramingAim::Reflect(TypeInfo<GroupFramingAim>& t) {
  t.Field("trackedObjectOffset", &GroupFramingAim::trackedObjectOffset)
      .Field("screenY", &GroupFramingAim::screenY)
      .Field("framingSize", &GroupFramingAim::framingSize)
      .Field("maxDollyIn", &GroupFramingAim::maxDollyIn)
      .Field("maxDollyOut", &GroupFramingAim::maxDollyOut);
}

Vector3 GroupFramingAim::TrackedPoint(const Transform& lookAt) const {
  const auto* group = lookAt.GetComponent<CameraTargetGroup>();
  const Vector3 center = group != nullptr ? group->Center() : lookAt.position();
  return center + trackedObjectOffset;
}

void GroupFramingAim::Aim(const VirtualCamera& camera, const Transform& lookAt, float aspect,
                          Vector3& position, Quaternion& rotation) const {
  const Vector3 point = TrackedPoint(lookAt);
  const Vector3 view = point - position;
  const float distance = glm::length(view);
  // Too close to give a direction: dividing would blow up, so position and rotation stay as they
  // were.
  if (distance < 1e-4f) return;
  const Vector3 direction = view / distance;
  position += direction * DollyFor(camera, lookAt, distance, aspect);

  // Pitching down by this angle shows the point above the centre, at screenY.
  const float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
  // With screenY 0.6 and a 60 degree lens this is atan(0.1 * 2 * 0.577), about 6.6 degrees.
  const float pitch = glm::degrees(std::atan((screenY - 0.5f) * 2.0f * tanHalf));
  rotation = Math::LookRotation(direction) * Math::Euler({pitch, 0, 0});
}

float GroupFramingAim::DollyFor(const VirtualCamera& camera, const Transform& lookAt,
                                float distance, float aspect) const {
  const auto* group = lookAt.GetComponent<CameraTargetGroup>();
  if (group == nullptr || group->IsEmpty() || !(framingSize > 0.0f)) return 0.0f;
  const float tanHalfHeight = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
  const float tanHalfNarrow = tanHalfHeight * std::min(1.0f, aspect);
  // A radius of 5, framingSize 0.8 and a 60 degree lens want about 10.8 units on a wide screen; at
  // aspect 0.5 the narrower width doubles that to 21.7.
  const float wanted = group->Radius() / (framingSize * tanHalfNarrow);
  const float dolly = std::clamp(distance - wanted, -maxDollyOut, maxDollyIn);
  // Never through the point, nor closer to it than the near plane.
  return std::min(dolly, distance - camera.nearClipPlane);
}
