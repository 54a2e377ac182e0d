/*
 * Brings up the room slots, loads the current room into its slot, and runs the room-selection
 * screen. Base rooms are loaded in sequence, then each slot is dressed; the slots report back
 * through LoadBaseRoomFinished, and the last report passes control to CoreManager. LoadRoom then
 * fills one slot, and LoadRoomDone aims the camera and opens the menu. The selection screen
 * browses through SessionData's TempCountry, while the saved cur_room changes here only when an
 * unlock succeeds.
 */
#include "rooms/RoomManager.h"

#include <string>

#include "controls/ControlManager.h"
#include "core/CoreManager.h"
#include "core/SessionData.h"
#include "core/UIManager.h"
#include "economy/CurrencyManager.h"
#include "platform/base/Debug.h"
#include "platform/locale/Localization.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Text.h"
#include "rooms/ObjectManager.h"
#include "rooms/RoomBackdrop.h"
#include "rooms/RoomMain.h"
#include "save/DataManager.h"
#include "save/DataUser.h"
#include "sound/AudioManager.h"
#include "view/CameraFollow.h"
#include "view/CameraManager.h"

namespace {

std::string BaseRoomPath() {
  return std::string(StaticData::RoomPath) + "/room_base";
}

// Rooms are named by the terms room00, room01, …; one without a name of its own is numbered.
std::string RoomName(int id) {
  // The number is padded to two digits: id 7 gives room07 and id 12 gives room12.
  std::string term = (id < 10 ? "room0" : "room") + std::to_string(id);
  if (Localization::HasTerm(term)) return Localization::Get(term);
  // Ids start at 0 but players count from 1, so id 12 is shown as 13.
  return Localization::Get("room_number") + " " + std::to_string(id + 1);
}

}  // namespace

void RoomManager::Awake() {
  Instance = this;
  thisTransform = transform();
  loadedRoomID = -1;
  // Both lists get their full length up front, with empty entries. OnBaseRoomLoaded can then write
  // by index, and Slot returns null for a slot still to come.
  obj_base_rooms.assign(static_cast<size_t>(maxRooms), Ref<GameObject>());
  rooms.assign(static_cast<size_t>(maxRooms), Ref<RoomMain>());
}

// Both counters restart together; LoadBaseRoomFinished compares for equality, so a leftover count
// would miss the moment when all slots are ready.
void RoomManager::PrepareBaseRooms() {
  loadingID = 0;
  loadingBaseFinishID = 0;
  LoadBaseRooms();
}

// One slot at a time: the next base room is asked for only when the last one is in place.
void RoomManager::LoadBaseRooms() {
  if (loadingID < maxRooms) {
    Ref<RoomManager> self(this);
    ObjectManager::LoadSceneObject(BaseRoomPath(), thisTransform.get(),
                                   [self](GameObject* instance, bool ok) {
                                     if (self) {
                                       self->OnBaseRoomLoaded(instance, ok);
                                     } else {
                                       ObjectManager::UnloadSceneObject(instance);
                                     }
                                   });
    return;
  }
  // Dressing starts only once all slots are filled, so whichever slot reports last, the room that
  // the game flow asks for next already has its slot.
  for (int i = 0; i < maxRooms; ++i) {
    if (RoomMain* room = Slot(i)) room->PrepareRoom(i);
  }
}

void RoomManager::OnBaseRoomLoaded(GameObject* instance, bool ok) {
  // A failed load and an instance without a RoomMain end up as the same null. Testing ok first
  // keeps a failed load's instance from being dereferenced.
  RoomMain* room = ok ? instance->GetComponent<RoomMain>() : nullptr;
  if (room == nullptr) {
    // Without its base rooms the game cannot go on: the loading screen stays.
    Debug::LogWarning("Base Room load is failed. Path: ", BaseRoomPath());
    ObjectManager::UnloadSceneObject(instance);
    return;
  }
  obj_base_rooms[static_cast<size_t>(loadingID)] = instance;
  rooms[static_cast<size_t>(loadingID)] = room;
  // The index moves on only after both lists are written, and the next call either requests the
  // following slot or, at maxRooms, begins dressing.
  ++loadingID;
  LoadBaseRooms();
}

// With 4 slots the fourth report starts the game flow. Slots may finish in any order, but one that
// never reports keeps the count short and the flow waiting.
void RoomManager::LoadBaseRoomFinished() {
  ++loadingBaseFinishID;
  if (loadingBaseFinishID == maxRooms && CoreManager::Instance) CoreManager::Instance->LoadRoom();
}

void RoomManager::LoadRoom(int id) {
  // Content already requested for this room is not loaded again; only the camera, new thing and
  // menu steps run. The initial -1 matches no slot, so the first request for room 0 does load.
  if (id == loadedRoomID) {
    LoadRoomDone();
    return;
  }
  RoomMain* room = Slot(id);
  if (room == nullptr) {
    Debug::LogWarning("RoomManager: no room slot ", id, " to load");
    return;
  }
  loadedRoomID = id;
  Ref<RoomManager> self(this);
  room->LoadRoom([self] {
    if (self) self->LoadRoomDone();
  });
}

// Runs after a fresh load and also when the room was already loaded. It works on the saved current
// room, or room 0 without player data.
void RoomManager::LoadRoomDone() {
  const DataUser* user = DataUser::data.get();
  RoomMain* room = Slot(user != nullptr ? static_cast<int>(user->cur_room) : 0);
  CameraManager* camera = CameraManager::Instance.get();
  // Smoothing is set to 0 before the camera is moved and restored after it, so these calls must
  // stay on either side of the move.
  if (camera != nullptr) camera->GameSceneSmooth(0);
  if (room != nullptr) {
    if (CameraFollow* follow = CameraFollow::Instance.get()) {
      follow->SetPosition(room->transform()->position());
      follow->RemoveTargets();
      follow->AddTarget(room->transform(), kCameraRadius, 1.0f);
    }
  }
  if (camera != nullptr) camera->RestoreGameSceneSmooth();
  SessionData* session = SessionData::data.get();
  // The flag is cleared on use, so one new thing is handled once. This matters most when the room
  // was already loaded, because OnContentLoaded did not run again to show the group.
  if (session != nullptr && session->NewThing) {
    session->NewThing = false;
    if (room != nullptr) room->ShowNewThing();
  }
  // The level's view shows the room as the menu leaves it.
  if (RoomBackdrop* backdrop = RoomBackdrop::Instance.get(); backdrop != nullptr && room != nullptr)
    backdrop->ShowRoom(*room);
  if (CoreManager::Instance) CoreManager::Instance->PrepareMenu();
}

// A slot whose content has not been loaded also gives 0, so the result means something only after
// that room was loaded.
int RoomManager::GetThingsCount(int roomID) const {
  const RoomMain* room = Slot(roomID);
  return room != nullptr ? room->getThingsCount() : 0;
}

bool RoomManager::IsRoomOpen(int id) {
  const DataUser* user = DataUser::data.get();
  if (user == nullptr) return false;
  // The current room counts as open whatever the unlock table says. For the others only a stored 1
  // opens the room, and ids past the table's end are closed.
  if (id == user->cur_room) return true;
  return id >= 0 && static_cast<size_t>(id) < user->unlock_rooms.size() &&
         user->unlock_rooms[static_cast<size_t>(id)] == 1;
}

int RoomManager::GetLowestUnlockPrice() const {
  for (int id = 0; id < maxRooms; ++id) {
    // The price is the same for all rooms, so the first locked one settles the answer.
    if (!IsRoomOpen(id)) return kUnlockPrice;
  }
  return kLowestUnlockPrice;
}

void RoomManager::RefreshRoomReflection() {
  for (const Ref<RoomMain>& room : rooms) {
    // Slots still waiting for their materials have no reflection yet, as MaterialsDone looks it
    // up.
    if (RoomMain* r = room.get(); r != nullptr && r->reflectionRoom) r->RefreshReflection();
  }
}

void RoomManager::ShowRoomSelection() {
  for (const Ref<Text>& label : texts) {
    if (Text* t = label.get()) t->gameObject()->SetActive(true);
  }
  isOpened = true;
  if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayMapOpen();
  UIManager::ShowUI(UIManager::id::Room);
  // Browsing starts from the room the player is in, not from where the last visit to the screen
  // ended.
  if (SessionData::data && DataUser::data)
    SessionData::data->TempCountry = DataUser::data->cur_room;
  if (CameraManager* camera = CameraManager::Instance.get()) {
    camera->GameSceneSmooth(0);
    camera->RestoreGameSceneSmooth();
  }
  if (ControlManager* control = ControlManager::Instance.get()) {
    control->SetInputID(ControlManager::InputType::rooms);
    control->PauseInput(0.25f);
  }
}

void RoomManager::HideRoomSelection() {
  isOpened = false;
  if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayMapClose();
  UIManager::HideUI(UIManager::id::Room);
  UIManager::ShowUI(UIManager::id::Loading);
  DataManager::SaveAllData();
  // The method is called by its name as a string, so the text must stay the same as the name
  // registered in Reflect.
  Invoke("LoadCurrentRoom", 0.5f);
}

void RoomManager::LoadCurrentRoom() {
  if (CoreManager::Instance) CoreManager::Instance->LoadRoom();
}

// Browsing goes round in a circle: with 4 rooms, 3 is followed by 0, and PrevRoom takes 0 back to
// 3.
void RoomManager::NextRoom() {
  if (SessionData* session = SessionData::data.get()) {
    session->TempCountry += 1;
    if (session->TempCountry >= maxRooms) session->TempCountry = 0;
  }
}

void RoomManager::PrevRoom() {
  if (SessionData* session = SessionData::data.get()) {
    session->TempCountry -= 1;
    if (session->TempCountry < 0) session->TempCountry = maxRooms - 1;
  }
}

void RoomManager::SelectRoom(int id) {
  if (SessionData* session = SessionData::data.get()) session->TempCountry = id;
}

void RoomManager::UnlockRoom() {
  if (AudioManager* audio = AudioManager::Instance.get())
    audio->PlayInterface(InterfaceSound::unlock);
  Ref<RoomManager> self(this);
  if (CurrencyManager* currency = CurrencyManager::Instance.get()) {
    // The unlocking itself waits in the callback, which checks that this manager still exists when
    // it runs.
    currency->TryDeductGems(kUnlockPrice, [self] {
      if (self) self->UnlockSuccess();
    });
  }
}

void RoomManager::UnlockSuccess() {
  UIManager::ShowUI(UIManager::id::Overlay);
  SessionData* session = SessionData::data.get();
  DataUser* user = DataUser::data.get();
  if (session == nullptr || user == nullptr) return;
  const int room = session->TempCountry;
  // The table is not extended here: room 5 needs at least 6 entries.
  if (room < 0 || static_cast<size_t>(room) >= user->unlock_rooms.size()) {
    Debug::LogWarning("RoomManager: room ", room, " is outside the saved unlock table");
    return;
  }
  // Both writes stay in memory; closing the screen saves them through SaveAllData.
  user->unlock_rooms[static_cast<size_t>(room)] = 1;
  user->cur_room = room;
}

void RoomManager::RefreshRoomInfo() {
  const SessionData* session = SessionData::data.get();
  if (Text* title = text_room.get()) title->text = RoomName(session ? session->TempCountry : 0);
}

// An id out of range and an empty slot both come back as null, so callers need a single check. The
// negative test precedes the cast, which would turn -1 into a huge index.
RoomMain* RoomManager::Slot(int id) const {
  if (id < 0 || static_cast<size_t>(id) >= rooms.size()) return nullptr;
  return rooms[static_cast<size_t>(id)].get();
}

void RoomManager::Reflect(TypeInfo<RoomManager>& t) {
  t.Field("texts", &RoomManager::texts)
      .Field("text_room", &RoomManager::text_room)
      .Method("ShowRoomSelection", &RoomManager::ShowRoomSelection)
      .Method("HideRoomSelection", &RoomManager::HideRoomSelection)
      .Method("NextRoom", &RoomManager::NextRoom)
      .Method("PrevRoom", &RoomManager::PrevRoom)
      .Method("SelectRoom", &RoomManager::SelectRoom)
      .Method("UnlockRoom", &RoomManager::UnlockRoom)
      .Method("RefreshRoomInfo", &RoomManager::RefreshRoomInfo)
      .Method("LoadCurrentRoom", &RoomManager::LoadCurrentRoom);
}

PT_REGISTER_COMPONENT(RoomManager, Behaviour);
