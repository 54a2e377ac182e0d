/*
 * Places the follow anchor and feeds the target group. Each target goes into both cur_targets and
 * the group, and RemoveTargets walks that list, so a target added to the group by another route
 * stays in it.
 */
#include "view/CameraFollow.h"

#include "platform/base/Debug.h"
#include "platform/camera/CameraTargetGroup.h"
#include "platform/scene/GameObject.h"

void CameraFollow::Reflect(TypeInfo<CameraFollow>& t) {
  t.Field("targetGroup", &CameraFollow::targetGroup);
}

void CameraFollow::Awake() {
  Instance = this;
  thisTransform = transform();
  if (!targetGroup) Debug::LogWarning("CameraFollow on ", gameObject()->name, ": no targetGroup");
}

void CameraFollow::SetPosition(const Vector3& pos) {
  if (Transform* anchor = thisTransform.get()) anchor->SetPosition(pos);
}

void CameraFollow::RemoveTargets() {
  if (CameraTargetGroup* group = targetGroup.get()) {
    for (const Ref<Transform>& target : cur_targets)
      group->RemoveMember(target.get());
  }
  cur_targets.clear();
}

void CameraFollow::AddTarget(Transform* target, float radius, float priority) {
  if (target == nullptr) {
    Debug::LogWarning("CameraFollow: AddTarget without a target");
    return;
  }
  cur_targets.push_back(target);
  // AddMember takes the weight before the radius, the reverse of AddTarget's own order; swapping
  // them would still compile.
  if (CameraTargetGroup* group = targetGroup.get()) group->AddMember(target, priority, radius);
}

PT_REGISTER_COMPONENT(CameraFollow, Behaviour);
