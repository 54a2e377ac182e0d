#pragma once
// The strip shown with the menu that names the current room and how many of its things are
// done, or that the coming level is a bonus level.

#include <string>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class GameObject;
class Text;
template <typename T>
class TypeInfo;

class GameHUD : public Behaviour {
 public:
  static inline Ref<GameHUD> Instance;

  Ref<Text> text_room;
  Ref<GameObject> obj_level_name;

  void Awake() override;
  void ShowGameHUD();
  void HideGameHUD();
  void UpdateLevel();

  // "room" and the id with at least two digits: room03, room12.
  static std::string RoomTerm(int room);

  static void Reflect(TypeInfo<GameHUD>& t);
};
