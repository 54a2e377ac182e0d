#pragma once
// The camera rig's controller. For now it keeps the follow offset and damping the game flow
// asks for; the virtual-camera rig comes with rendering.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Math.h"
#include "platform/scene/Ref.h"

class CameraManager : public Behaviour {
 public:
  static inline Ref<CameraManager> Instance;

  Vector3 followOffset{0, 64, -50};
  float damping = 1.0f;
  float defaultDamping = 1.0f;

  void Awake() override;
  void GameSceneSmooth(float value);
  void SetFollowOffset(const Vector3& offset, bool smooth, float speed);
  void RestoreGameSceneSmooth();
};
