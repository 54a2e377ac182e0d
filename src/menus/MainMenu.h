#pragma once
// The main menu. For now it shows its screen and starts a level from the play button; its
// texts and feature buttons come with the menus.

#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

template <typename T>
class TypeInfo;
class GameObject;

class MainMenu : public Behaviour {
 public:
  static inline Ref<MainMenu> Instance;
  // The feature buttons, in the order of DataUser::unlock_buttons; entry 2 opens the rooms.
  std::vector<Ref<GameObject>> obj_buttons;

  void Awake() override;
  void ShowMenu();
  // The play button: leaves the menu for the next level, with a new ambience.
  void SelectPlay();
  int ButtonsCount() const { return static_cast<int>(obj_buttons.size()); }
  void ButtonsVisibility(int id, bool value);

  static void Reflect(TypeInfo<MainMenu>& t);
};
