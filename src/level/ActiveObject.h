#pragma once
// Marks an object of a room that takes part in play; a base for pieces that prepare and reset
// themselves. It does nothing by itself.

#include "platform/scene/Behaviour.h"

class ActiveObject : public Behaviour {
 public:
  virtual void Prepare() {}
  virtual void Reset() {}
  Transform* MyTransform() const { return transform(); }
};
