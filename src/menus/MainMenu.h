#pragma once
// The main menu, seen between levels over the current room: the play button says whether the
// room still has things to collect, a row of feature buttons leads to the other screens, and
// a badge advertises ad removal. Opened by ShowMenu from the game flow and from the screens
// that return to it.

#include <string>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class GameObject;
class Image;
class Text;
template <typename T>
class TypeInfo;

class MainMenu : public Behaviour {
 public:
  static inline Ref<MainMenu> Instance;

  Ref<GameObject> obj_play;
  // The first label under obj_play, found when the menu wakes.
  Ref<Text> text_play;
  // Feature buttons in the order of DataUser.unlock_buttons; entry 2 is the room map.
  std::vector<Ref<GameObject>> obj_buttons;
  Ref<GameObject> obj_shop_offer;
  Ref<Image> img_bonus;
  std::string playText;

  void Awake() override;

  void ShowMenu();
  void HideMainMenu();
  void CheckFPS();

  void SelectPlay();
  void SelectSettings();
  void SelectRooms();
  void SelectShop();
  void SelectChest();
  void SelectBonus();
  void SelectSkins();

  void ShopOfferVisibility(bool value);
  int ButtonsCount() const;
  void ButtonsVisibility(int id, bool value);

  static void Reflect(TypeInfo<MainMenu>& t);

 private:
  // Hides the menu and the HUD line, as every handler that leaves the menu does.
  void LeaveMenu();
  void UpdatePlayText();
};
