#pragma once
// Moves the pusher plate back and forth along z between 0 and 27.5 while enabled. Each stroke
// eases out: its lerp factor grows as the remaining distance shrinks. The plate's kinematic
// body follows with a physics move request every step, so it shoves what lies in its way; a
// slow frame's travel is shared out over the steps that follow it, never put into one.

#include "platform/base/Math.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

template <typename T>
class TypeInfo;
class Rigidbody;

class PusherMove : public Behaviour {
 public:
  static constexpr float kFrontZ = 27.5f;
  static constexpr float kBackZ = 0.0f;

  Ref<Rigidbody> rb;
  Vector3 position{0, 0, 0};
  float cur_pos = 0;
  float tar_pos = 0;
  float speed = 0;
  bool moveFrw = false;
  bool newDirection = false;

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void BeginPusher();
  void PausePusher();

  static void Reflect(TypeInfo<PusherMove>& t);

 private:
  // Where the body stood when the last frame set `position`, that frame's length, and the
  // physics steps taken towards it since.
  Vector3 stepFrom_{0, 0, 0};
  float frameTime_ = 0;
  int stepsSinceFrame_ = 0;
};
