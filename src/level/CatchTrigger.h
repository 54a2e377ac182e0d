#pragma once
// A catch or lose zone on a trigger volume: tells the catchable piece that entered it (a thing,
// coin or gem) where it landed. Each piece counts itself once.
//   { "type": "CatchTrigger", "isCatch": true }

#include "platform/scene/Behaviour.h"

template <typename T>
class TypeInfo;

class CatchTrigger : public Behaviour {
 public:
  // True for a catch zone, false for a lose zone.
  bool isCatch = true;

  void OnTriggerEnter(Collider& other) override;

  static void Reflect(TypeInfo<CatchTrigger>& t);
};
