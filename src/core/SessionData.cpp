/*
 * The first instance to wake claims data; a later one destroys its game object.
 */
#include "core/SessionData.h"

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"

void SessionData::Awake() {
  if (data && data.get() != this) {
    Destroy(gameObject());
    return;
  }
  data = this;
}

PT_REGISTER_COMPONENT(SessionData, Behaviour);
