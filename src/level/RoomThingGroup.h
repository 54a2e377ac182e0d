#pragma once
// One collectable thing of a room, which may be made of several models: shows, hides or makes
// physical all of them at once.

#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class RoomThing;

class RoomThingGroup : public Behaviour {
 public:
  std::vector<Ref<RoomThing>> things;

  void Awake() override;
  void ThingsVisibility(bool value);
  void AddPhysicsToThings();
};
