#include "level/RoomThing.h"

#include "platform/reflect/TypeRegistry.h"

void RoomThing::AddPhysics() {
  hasPhysics = true;
  paused = false;
}

void RoomThing::Pause() {
  paused = true;
}

PT_REGISTER_COMPONENT(RoomThing, Behaviour);
