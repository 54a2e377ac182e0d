#pragma once
// The main menu. For now it shows its screen; its buttons come with the menus.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class MainMenu : public Behaviour {
 public:
  static inline Ref<MainMenu> Instance;

  void Awake() override;
  void ShowMenu();
};
