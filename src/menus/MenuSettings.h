#pragma once
// The settings menu. For now it counts how often the settings were re-applied; the menu
// comes with the settings issue.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class MenuSettings : public Behaviour {
 public:
  static inline Ref<MenuSettings> Instance;
  int updates = 0;

  void Awake() override;
  void UpdateSettings();
};
