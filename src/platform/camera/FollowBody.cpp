/*
 * Moves a point towards an offset from a target in two damped steps. NextPosition first turns the
 * stored frame towards the target's rotation, then shrinks the remaining gap along that frame's
 * axes, with DampFraction giving both shares. The frame carries over from call to call, and a cut
 * sets it outright.
 */
#include "platform/camera/FollowBody.h"

#include <cmath>

#include "platform/scene/Transform.h"

PT_REGISTER_COMPONENT(FollowBody, Behaviour);

[[maybe_unused]] static const bool kBindingModeNames = [] {
  TypeRegistry::RegisterEnum<FollowBody::BindingMode>({{"LockToTarget", 0}, {"WorldSpace", 1}});
  return true;
}();

namespace {

// ln(0.01): after one damping time, 1% of the gap is left.
constexpr float kLogResidual = -4.60517019f;

}  // namespace

void FollowBody::Reflect(TypeInfo<FollowBody>& t) {
  t.Field("bindingMode", &FollowBody::bindingMode)
      .Field("followOffset", &FollowBody::followOffset)
      .Field("xDamping", &FollowBody::xDamping)
      .Field("yDamping", &FollowBody::yDamping)
      .Field("zDamping", &FollowBody::zDamping)
      .Field("angularDamping", &FollowBody::angularDamping);
}

float FollowBody::DampFraction(float damping, float deltaTime) {
  // Tested before deltaTime, so zero damping closes the gap even when no time has passed. With
  // damping 1 and deltaTime 0.5, the result is 1 - exp(-2.3), about 0.9.
  if (!(damping > 0.0f)) return 1.0f;
  if (!(deltaTime > 0.0f)) return 0.0f;
  return 1.0f - std::exp(kLogResidual * deltaTime / damping);
}

Vector3 FollowBody::NextPosition(const Transform& target, const Vector3& current, float deltaTime,
                                 bool cut) {
  const Quaternion targetFrame =
      bindingMode == BindingMode::WorldSpace ? Quaternion(1, 0, 0, 0) : target.rotation();
  frame_ =
      cut ? targetFrame : glm::slerp(frame_, targetFrame, DampFraction(angularDamping, deltaTime));

  const Vector3 desired = target.position() + frame_ * followOffset;
  if (cut) return desired;
  // The gap is turned into the frame's axes for damping and back again for the result.
  Vector3 gap = glm::inverse(frame_) * (desired - current);
  gap.x *= DampFraction(xDamping, deltaTime);
  gap.y *= DampFraction(yDamping, deltaTime);
  gap.z *= DampFraction(zDamping, deltaTime);
  return current + frame_ * gap;
}
