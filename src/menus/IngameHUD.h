#pragma once
// The level's overlay: its back-to-menu control leaves the level through the game flow and
// takes the overlay away with it.

#include "platform/scene/Behaviour.h"

template <typename T>
class TypeInfo;

class IngameHUD : public Behaviour {
 public:
  void SelectMenu();

  static void Reflect(TypeInfo<IngameHUD>& t);
};
