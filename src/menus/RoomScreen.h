#pragma once
// The room-selection screen's own logic: its buttons go through RoomManager, and its labels
// follow the browsed room (name, open or locked, the price of opening it, the gem balance).
// It watches the selection state while the screen is open, so a change from anywhere (the
// screen opening, an unlock paid later from the shop) shows at once.

#include <string>

#include "platform/base/Math.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

template <typename T>
class TypeInfo;
class Animator;
class GameObject;
class Text;

class RoomScreen : public Behaviour {
 public:
  // How long the blocking overlay stays after a room opens, while its badge pops.
  static constexpr float kUnlockCelebration = 0.8f;
  static constexpr Color kOpenColor{0.18f, 0.62f, 0.30f, 1.0f};
  static constexpr Color kLockedColor{0.78f, 0.30f, 0.20f, 1.0f};

  // Set in the scene. text_name becomes RoomManager::text_room.
  Ref<Text> text_name;
  Ref<Text> text_status;
  Ref<Text> text_price;
  Ref<Text> text_gems;
  Ref<Text> text_page;
  Ref<GameObject> obj_locked;
  Ref<GameObject> obj_open;
  Ref<GameObject> obj_arrows;
  // Bounces the open room's badge ("show3", the counters' pop).
  Ref<Animator> anim_open_badge;

  // Open: the player's current room, or one unlocked with gems.
  static bool IsRoomOpen(int id);

  void Start() override;
  void Update() override;
  void SelectNext();
  void SelectPrev();
  void SelectUnlock();
  // Plays in the browsed room (when open) and closes the screen.
  void SelectPlay();
  // Closes the screen and stays in the current room.
  void SelectBack();

  static void Reflect(TypeInfo<RoomScreen>& t);

 private:
  struct Shown {
    bool opened = false;
    int room = -1;
    bool open = false;
    int gems = -1;
    // Names and states are texts of the language they were written in.
    std::string language;
  };

  void Refresh(const Shown& now);
  // The delayed end of an unlock: takes the overlay away.
  void EndUnlock();

  Shown shown_;
};
