#include "level/PusherMove.h"

#include <cmath>

#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Time.h"

void PusherMove::Awake() {
  rb = GetComponent<Rigidbody>();
  enabled = false;
}

void PusherMove::BeginPusher() {
  enabled = true;
  newDirection = true;
}

void PusherMove::PausePusher() {
  enabled = false;
}

void PusherMove::Update() {
  if (newDirection) {
    newDirection = false;
    speed = 1.0f;
    tar_pos = moveFrw ? kBackZ : kFrontZ;
    moveFrw = !moveFrw;
  }
  speed += 2.5f * Time::deltaTime;
  cur_pos = Math::Lerp(cur_pos, tar_pos, speed * Time::deltaTime);
  position.z = cur_pos;
  if (std::fabs(cur_pos - tar_pos) < 0.1f) newDirection = true;
  if (Rigidbody* body = rb.get()) stepFrom_ = body->position();
  frameTime_ = Time::deltaTime;
  stepsSinceFrame_ = 0;
}

void PusherMove::FixedUpdate() {
  Rigidbody* body = rb.get();
  if (body == nullptr) return;
  // At 60 frames a second a step covers a whole frame and goes straight to `position`. When a
  // slow frame is followed by several steps, the first would carry all of its travel at several
  // times the plate's speed and fling what it touches; each step takes its share instead.
  ++stepsSinceFrame_;
  const float share =
      frameTime_ > 0 ? static_cast<float>(stepsSinceFrame_) * Time::fixedDeltaTime / frameTime_ : 1;
  Vector3 target = position;
  if (share < 1) target.z = Math::Lerp(stepFrom_.z, position.z, share);
  body->MovePosition(target);
}

void PusherMove::Reflect(TypeInfo<PusherMove>& t) {
  t.Field("position", &PusherMove::position).Field("cur_pos", &PusherMove::cur_pos);
}

PT_REGISTER_COMPONENT(PusherMove, Behaviour);
