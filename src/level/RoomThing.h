#pragma once
// One thing of a level: a prop standing on the machine that the coins push towards the catch
// zones. For now it records what the level stage asks of it; its physics and its catching
// come with the room things.

#include "platform/scene/Behaviour.h"

class RoomThing : public Behaviour {
 public:
  bool hasPhysics = false;
  bool paused = false;

  // Makes the thing a physical body once the level is in place.
  void AddPhysics();
  // Freezes the thing where it is.
  void Pause();
};
