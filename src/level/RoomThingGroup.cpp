/*
 * Collects the room things below its object once, on waking, and forwards each group call to them,
 * skipping references that have become null; things added below it later are not picked up.
 */
#include "level/RoomThingGroup.h"

#include "level/RoomThing.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"

void RoomThingGroup::Awake() {
  // Emptying the list first keeps a repeated Awake from listing a thing twice.
  things.clear();
  // Hidden models belong to the group too: the room screen shows them later.
  for (RoomThing* thing : gameObject()->GetComponentsInChildren<RoomThing>(true))
    things.push_back(thing);
}

void RoomThingGroup::ThingsVisibility(bool value) {
  for (const Ref<RoomThing>& thing : things) {
    if (RoomThing* t = thing.get()) t->Visibility(value);
  }
}

void RoomThingGroup::AddPhysicsToThings() {
  for (const Ref<RoomThing>& thing : things) {
    if (RoomThing* t = thing.get()) t->AddPhysics();
  }
}

PT_REGISTER_COMPONENT(RoomThingGroup, Behaviour);
