#pragma once
// Which of the main menu's feature buttons show, from the saved unlock state, and the offer
// of the room map once a room could be afforded. Lives on the RoomUnlocked screen, whose
// buttons confirm the offer.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

template <typename T>
class TypeInfo;
class Text;

class UnlockLogic : public Behaviour {
 public:
  static inline Ref<UnlockLogic> Instance;

  // Set in the scene.
  Ref<Text> text_unlock_map_head;
  // The room the offer opens.
  int unlockID = 0;

  void Awake() override;
  // Only checkRoom changes anything; the other flags name features this game does not have.
  void VerifyUnlock(bool checkSkins, bool checkUpgrades, bool checkBombs, bool checkRoom,
                    bool checkOffice);
  void ApplyNewMapUnlock(bool showMap);
  // The offer's main button: takes the unlock and goes straight to the room map.
  void ShowNewMap();

  static void Reflect(TypeInfo<UnlockLogic>& t);
};
