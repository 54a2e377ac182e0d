#pragma once
// The game camera's follow anchor (this object) and the weighted target group it frames. The
// game moves the anchor to the room or the stage and adds what must stay in frame;
// RemoveTargets takes back only what this component added.

#include <vector>

#include "platform/base/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class CameraTargetGroup;

class CameraFollow : public Behaviour {
 public:
  static inline Ref<CameraFollow> Instance;

  Ref<Transform> thisTransform;
  Ref<CameraTargetGroup> targetGroup;
  std::vector<Ref<Transform>> cur_targets;

  void Awake() override;
  void SetPosition(const Vector3& pos);
  void RemoveTargets();
  // `priority` is the member's weight in the group.
  void AddTarget(Transform* target, float radius = 1.0f, float priority = 1.0f);

  static void Reflect(TypeInfo<CameraFollow>& t);
};
