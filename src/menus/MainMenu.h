#pragma once
// The main menu. For now it shows its screen and starts a level from the play button; its
// texts and feature buttons come with the menus.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

template <typename T>
class TypeInfo;

class MainMenu : public Behaviour {
 public:
  static inline Ref<MainMenu> Instance;

  void Awake() override;
  void ShowMenu();
  // The play button: leaves the menu for the next level, with a new ambience.
  void SelectPlay();

  static void Reflect(TypeInfo<MainMenu>& t);
};
