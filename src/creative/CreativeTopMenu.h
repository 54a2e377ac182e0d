#pragma once
// The hidden creative menu for staged footage. For now only whether it is open, which the
// touch controls ask; the menu itself comes with creative mode.

#include "platform/scene/Behaviour.h"

class CreativeTopMenu : public Behaviour {
 public:
  static inline bool IsCreativeActive = false;
};
