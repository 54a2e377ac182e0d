#pragma once
// Keeps its object only in the edition it belongs to: with shouldBeShown the object is active
// only in the Chinese-market edition, without it everywhere else. It acts once, on waking.

#include "platform/scene/Behaviour.h"

template <typename T>
class TypeInfo;

class ChineseVisibility : public Behaviour {
 public:
  bool shouldBeShown = false;

  void Awake() override;

  static void Reflect(TypeInfo<ChineseVisibility>& t);
};
