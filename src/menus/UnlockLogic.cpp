/*
 * Applies the saved unlock state to the main menu and offers the room map when the unlock rule
 * allows it. A check refreshes the feature buttons first and may then open the offer screen,
 * recording the room in unlockID. Accepting the offer writes the unlock into the user data, shows
 * the rooms button, closes the screen and saves. From there the player either stays in the menu,
 * which is checked again, or moves on to room selection.
 */
#include "menus/UnlockLogic.h"

#include <vector>

#include "controls/ControlManager.h"
#include "core/UIManager.h"
#include "menus/MainMenu.h"
#include "menus/ScreenKit.h"
#include "menus/UnlockRule.h"
#include "platform/base/Debug.h"
#include "platform/locale/Localization.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/ui/Text.h"
#include "rooms/RoomManager.h"
#include "save/DataCurrency.h"
#include "save/DataProgress.h"
#include "save/DataUser.h"
#include "sound/AudioManager.h"

namespace {

void PauseInput(float seconds) {
  if (ControlManager* control = ControlManager::Instance.get()) control->PauseInput(seconds);
}

}  // namespace

void UnlockLogic::Awake() {
  Instance = this;
}

void UnlockLogic::VerifyUnlock(bool /*checkSkins*/, bool /*checkUpgrades*/, bool /*checkBombs*/,
                               bool checkRoom, bool /*checkOffice*/) {
  PauseInput(0.5f);
  const DataUser* user = DataUser::data.get();
  if (user == nullptr) return;
  if (MainMenu* menu = MainMenu::Instance.get()) {
    // Each button is set both ways, so one whose entry is no longer 1 is hidden again.
    for (int i = 0; i < menu->ButtonsCount(); ++i)
      menu->ButtonsVisibility(i, FeatureButtonShown(user->unlock_buttons, i));
  }
  const DataCurrency* currency = DataCurrency::data.get();
  const RoomManager* rooms = RoomManager::Instance.get();
  // The price comes from the room manager, so without it or the currency data no offer is made,
  // though the buttons above are already up to date.
  if (currency == nullptr || rooms == nullptr ||
      !OffersRoomUnlock(checkRoom, user->unlock_buttons, currency->gems,
                        rooms->GetLowestUnlockPrice()))
    return;
  PlayInterface(InterfaceSound::unlock_open);
  SetText(text_unlock_map_head, Localization::Get("unlock_map_header_first"));
  UIManager::ShowUI(UIManager::id::RoomUnlocked);
  // The offer is for the first entry of unlock_rooms; ApplyNewMapUnlock reads this index when the
  // player accepts.
  unlockID = 0;
}

void UnlockLogic::ApplyNewMapUnlock(bool showMap) {
  PlayInterface(InterfaceSound::unlock_applied);
  PauseInput(0.15f);
  if (DataUser* user = DataUser::data.get()) {
    // The size test comes first because a short saved array may have no rooms entry; an entry that
    // is already unlocked needs no change.
    if (user->unlock_buttons.size() > static_cast<size_t>(kRoomsButton) &&
        user->unlock_buttons[kRoomsButton] == 0) {
      user->unlock_buttons[kRoomsButton] = 1;
      if (MainMenu* menu = MainMenu::Instance.get()) menu->ButtonsVisibility(kRoomsButton, true);
    }
    if (unlockID >= 0 && static_cast<size_t>(unlockID) < user->unlock_rooms.size())
      user->unlock_rooms[static_cast<size_t>(unlockID)] = 1;
    else
      Debug::LogWarning("UnlockLogic: room ", unlockID, " is outside the saved unlock table");
  }
  UIManager::HideUI(UIManager::id::RoomUnlocked);
  // This must follow HideUI, or a screen opened by the new check would be closed at once. It is
  // skipped when the player goes on to the map.
  if (!showMap) VerifyUnlock(false, false, false, true, false);
  if (DataProgress* progress = DataProgress::data.get()) progress->Save();
  // The unlock itself lives in the user store: keep it even if the game is closed now.
  if (DataUser* user = DataUser::data.get()) user->Save();
}

void UnlockLogic::ShowNewMap() {
  // Passing true skips the new check, so no offer can open over the room selection.
  ApplyNewMapUnlock(true);
  UIManager::HideUI(UIManager::id::MenuMain);
  UIManager::HideUI(UIManager::id::GameHUD);
  if (RoomManager* rooms = RoomManager::Instance.get()) rooms->ShowRoomSelection();
}

void UnlockLogic::Reflect(TypeInfo<UnlockLogic>& t) {
  t.Field("text_unlock_map_head", &UnlockLogic::text_unlock_map_head)
      .Method("ApplyNewMapUnlock", &UnlockLogic::ApplyNewMapUnlock)
      .Method("ShowNewMap", &UnlockLogic::ShowNewMap);
}

PT_REGISTER_COMPONENT(UnlockLogic, Behaviour);
