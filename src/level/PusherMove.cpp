/*
 * Drives the plate in strokes between two z positions. Update works out the eased position and
 * FixedUpdate passes it to the body, so movement follows the physics step.
 */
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
    // The flag flips after the choice: starting from false, the first stroke goes to 27.5 and the
    // next to 0.
    tar_pos = moveFrw ? kBackZ : kFrontZ;
    moveFrw = !moveFrw;
  }
  speed += 2.5f * Time::deltaTime;
  cur_pos = Math::Lerp(cur_pos, tar_pos, speed * Time::deltaTime);
  position.z = cur_pos;
  // Easing would never arrive exactly, so a forward stroke ends past 27.4.
  if (std::fabs(cur_pos - tar_pos) < 0.1f) newDirection = true;
}

void PusherMove::FixedUpdate() {
  if (Rigidbody* body = rb.get()) body->MovePosition(position);
}

void PusherMove::Reflect(TypeInfo<PusherMove>& t) {
  t.Field("position", &PusherMove::position).Field("cur_pos", &PusherMove::cur_pos);
}

PT_REGISTER_COMPONENT(PusherMove, Behaviour);
