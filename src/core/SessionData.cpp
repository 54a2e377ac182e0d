#include "core/SessionData.h"

#include "core/ClassWideState.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"

void SessionData::Awake() {
  if (data && data.get() != this) {
    Destroy(gameObject());
    return;
  }
  // A new run state means a new game scene: the class-wide state of the last one goes.
  if (!data) ResetClassWideState();
  data = this;
}

PT_REGISTER_COMPONENT(SessionData, Behaviour);
