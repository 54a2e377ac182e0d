#pragma once
// A start-coin marker inside a level resource: the level stage places one coin at its position.
// Its model, if any, is switched off when it wakes.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class ItemPos : public Behaviour {
 public:
  Ref<Transform> thisTransform;

  void Awake() override;
};
