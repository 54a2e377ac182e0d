#pragma once
// Keeps its object turned to the camera: every frame its forward axis points at the main
// camera's position, with the world's up.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class ObjectLook : public Behaviour {
 public:
  Ref<Transform> thisTransform;

  void Awake() override;
  void Update() override;
};
