/*
 * Shows and hides the room line and composes its text. ShowGameHUD makes the screen visible, then
 * refreshes the label and the currency amounts, so both are current each time it opens. The text
 * is built from the session, the save and the room manager at that moment and isn't updated by
 * itself: after a change, UpdateLevel has to be called again.
 */
#include "menus/GameHUD.h"

#include <cstdio>

#include "core/SessionData.h"
#include "core/UIManager.h"
#include "economy/GameCurrencyUI.h"
#include "menus/ScreenKit.h"
#include "platform/locale/Localization.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"
#include "rooms/RoomManager.h"
#include "save/DataUser.h"

void GameHUD::Awake() {
  Instance = this;
}

std::string GameHUD::RoomTerm(int room) {
  // Room for "room", the longest 32-bit int with its sign (11 characters) and the final null.
  char term[24];
  std::snprintf(term, sizeof term, "room%02d", room);
  return term;
}

void GameHUD::ShowGameHUD() {
  UIManager::ShowUI(UIManager::id::GameHUD);
  SetActive(obj_level_name, true);
  UpdateLevel();
  if (GameCurrencyUI* currency = GameCurrencyUI::Instance.get()) {
    currency->UpdateCoins();
    currency->UpdateGems();
  }
}

void GameHUD::HideGameHUD() {
  UIManager::HideUI(UIManager::id::GameHUD);
}

void GameHUD::UpdateLevel() {
  Text* label = text_room.get();
  if (label == nullptr) return;
  const SessionData* session = SessionData::data.get();
  // Tested before the save is read, so a bonus level gets its label even when no user data is
  // loaded.
  if (session != nullptr && session->LevelType == SessionData::LvlType::bonus) {
    label->text = Localization::Get("type_bonus");
    return;
  }
  const DataUser* user = DataUser::data.get();
  if (user == nullptr) return;
  const int room = user->cur_room;
  const int done = user->ThingsDoneIn(room);
  // Without a room manager the total is 0. For room 3 with 2 of 8 things done, the line is the
  // translation of room03 followed by a green 2/8.
  const int total = RoomManager::Instance ? RoomManager::Instance->GetThingsCount(room) : 0;
  // The colour runs to the end of the line, as the counter is its last part.
  label->text = Localization::Get(RoomTerm(room)) + ": <color=green>" + std::to_string(done) + "/" +
                std::to_string(total);
}

void GameHUD::Reflect(TypeInfo<GameHUD>& t) {
  t.Field("text_room", &GameHUD::text_room)
      .Field("obj_level_name", &GameHUD::obj_level_name)
      .Method("ShowGameHUD", &GameHUD::ShowGameHUD)
      .Method("HideGameHUD", &GameHUD::HideGameHUD)
      .Method("UpdateLevel", &GameHUD::UpdateLevel);
}

PT_REGISTER_COMPONENT(GameHUD, Behaviour);
