/*
 * Adds a turn scaled by the frame time on each Update, which keeps the spin's rate independent of
 * the frame rate.
 */
#include "look/Rotate.h"

#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

PT_REGISTER_COMPONENT(Rotate, Behaviour);

void Rotate::Reflect(TypeInfo<Rotate>& t) {
  t.Field("speed", &Rotate::speed).Field("eulerAngles", &Rotate::eulerAngles);
}

void Rotate::Update() {
  transform()->Rotate(eulerAngles * speed * Time::deltaTime);
}
