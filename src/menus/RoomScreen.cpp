/*
 * Keeps the room-selection labels in step with the browsed room by polling. Update builds a
 * snapshot of the room, its open state, the gem balance and the language, compares it with the one
 * last drawn, and calls Refresh only on a difference. The buttons write no labels: they act on
 * RoomManager or the user's data, and the next Update picks up the result. A room that turns from
 * locked to open between two snapshots also gets a sound, a badge animation and a delayed removal
 * of the overlay.
 */
#include "menus/RoomScreen.h"

#include <string>

#include "core/SessionData.h"
#include "core/UIManager.h"
#include "economy/NumberFormat.h"
#include "menus/ScreenKit.h"
#include "platform/anim/Animator.h"
#include "platform/locale/Localization.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"
#include "rooms/RoomManager.h"
#include "save/DataCurrency.h"
#include "save/DataUser.h"
#include "sound/AudioManager.h"

namespace {

// Room 0 stands in while there is no session, so callers always get an index they can ask about.
int Browsed() {
  const SessionData* session = SessionData::data.get();
  return session != nullptr ? session->TempCountry : 0;
}

}  // namespace

bool RoomScreen::IsRoomOpen(int id) {
  return RoomManager::IsRoomOpen(id);
}

void RoomScreen::Start() {
  RoomManager* rooms = RoomManager::Instance.get();
  // Handed over only when RoomManager has no label yet, so one set elsewhere is kept.
  if (rooms != nullptr && !rooms->text_room) rooms->text_room = text_name;
  SetText(text_price, NumberFormat::FormatPrice(RoomManager::kUnlockPrice) + " <sprite=1>");
}

void RoomScreen::Update() {
  const RoomManager* rooms = RoomManager::Instance.get();
  if (rooms == nullptr || !rooms->IsOpened()) {
    // Clearing the flag makes the next opening differ from the snapshot, so the labels are redrawn
    // even if nothing else changed meanwhile.
    shown_.opened = false;
    return;
  }
  const DataCurrency* currency = DataCurrency::data.get();
  const Shown now{true, Browsed(), IsRoomOpen(Browsed()),
                  currency != nullptr ? static_cast<int>(currency->gems) : 0,
                  Localization::currentLanguage()};
  if (shown_.opened && now.room == shown_.room && now.open == shown_.open &&
      now.gems == shown_.gems && now.language == shown_.language)
    return;
  // An unlock is the same room seen locked and then open while the screen stayed up. Moving from
  // locked room 2 to open room 3 changes the room, so it does not count. This must be worked out
  // before Refresh overwrites shown_.
  const bool unlocked = shown_.opened && now.room == shown_.room && now.open && !shown_.open;
  Refresh(now);
  if (!unlocked) return;
  if (AudioManager* audio = AudioManager::Instance.get()) audio->PlaySuccess();
  PlayFromStart(anim_open_badge, "show3");
  // The string is the name under which Reflect registers EndUnlock; the overlay goes 0.8 seconds
  // after the unlock is seen.
  Invoke("EndUnlock", kUnlockCelebration);
}

void RoomScreen::Refresh(const Shown& now) {
  shown_ = now;
  RoomManager* rooms = RoomManager::Instance.get();
  if (rooms != nullptr) rooms->RefreshRoomInfo();
  const DataUser* user = DataUser::data.get();
  const bool current = user != nullptr && now.room == user->cur_room;
  SetText(text_status, Localization::Get(!now.open ? "room_locked"
                                         : current ? "room_current"
                                                   : "room_open"));
  if (Text* status = text_status.get()) status->color = now.open ? kOpenColor : kLockedColor;
  SetText(text_gems, "<sprite=1> " + NumberFormat::FormatPrice(now.gems));
  const int count = rooms != nullptr ? rooms->maxRooms : 1;
  // Rooms count from 0: with five of them, room 2 reads "3 / 5". A count of 1 also hides the
  // arrows below.
  SetText(text_page, std::to_string(now.room + 1) + " / " + std::to_string(count));
  SetActive(obj_locked, !now.open);
  SetActive(obj_open, now.open);
  SetActive(obj_arrows, count > 1);
}

void RoomScreen::EndUnlock() {
  UIManager::HideUI(UIManager::id::Overlay);
}

void RoomScreen::SelectNext() {
  PlayInterface(InterfaceSound::select);
  if (RoomManager* rooms = RoomManager::Instance.get()) rooms->NextRoom();
}

void RoomScreen::SelectPrev() {
  PlayInterface(InterfaceSound::select);
  if (RoomManager* rooms = RoomManager::Instance.get()) rooms->PrevRoom();
}

void RoomScreen::SelectUnlock() {
  // An open room is passed over, so pressing again does not ask RoomManager to unlock it twice.
  if (IsRoomOpen(Browsed())) return;
  if (RoomManager* rooms = RoomManager::Instance.get()) rooms->UnlockRoom();
}

void RoomScreen::SelectPlay() {
  const int room = Browsed();
  if (!IsRoomOpen(room)) return;
  // The test above keeps a locked room from becoming the current one.
  if (DataUser* user = DataUser::data.get()) user->cur_room = room;
  SelectBack();
}

void RoomScreen::SelectBack() {
  RoomManager* rooms = RoomManager::Instance.get();
  if (rooms != nullptr && rooms->IsOpened()) rooms->HideRoomSelection();
}

void RoomScreen::Reflect(TypeInfo<RoomScreen>& t) {
  t.Field("text_name", &RoomScreen::text_name)
      .Field("text_status", &RoomScreen::text_status)
      .Field("text_price", &RoomScreen::text_price)
      .Field("text_gems", &RoomScreen::text_gems)
      .Field("text_page", &RoomScreen::text_page)
      .Field("obj_locked", &RoomScreen::obj_locked)
      .Field("obj_open", &RoomScreen::obj_open)
      .Field("obj_arrows", &RoomScreen::obj_arrows)
      .Field("anim_open_badge", &RoomScreen::anim_open_badge)
      .Method("SelectNext", &RoomScreen::SelectNext)
      .Method("SelectPrev", &RoomScreen::SelectPrev)
      .Method("SelectUnlock", &RoomScreen::SelectUnlock)
      .Method("SelectPlay", &RoomScreen::SelectPlay)
      .Method("SelectBack", &RoomScreen::SelectBack)
      .Method("EndUnlock", &RoomScreen::EndUnlock);
}

PT_REGISTER_COMPONENT(RoomScreen, Behaviour);
