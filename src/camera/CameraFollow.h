#pragma once
// The level camera's follow point and its weighted target group. For now it keeps what the
// level asks for; the virtual-camera rig that frames the group comes with rendering.

#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Math.h"
#include "platform/scene/Ref.h"

class CameraFollow : public Behaviour {
 public:
  struct Target {
    Ref<Transform> target;
    float radius = 0;
    float weight = 0;
  };

  static inline Ref<CameraFollow> Instance;

  Vector3 position{0, 0, 0};
  std::vector<Target> targets;

  void Awake() override;
  void SetPosition(const Vector3& value);
  void RemoveTargets();
  void AddTarget(Transform* target, float radius, float priority);
};
