#include "rooms/RoomManager.h"

#include "core/CoreManager.h"
#include "platform/app/Debug.h"
#include "platform/reflect/TypeRegistry.h"

void RoomManager::Awake() {
  Instance = this;
}

void RoomManager::PrepareBaseRooms() {
  Invoke("BaseRoomsReady", 0.0f);
}

void RoomManager::LoadRoom(int id) {
  loaded_room = id;
  Invoke("RoomReady", 0.0f);
}

int RoomManager::GetThingsCount(int room) const {
  if (room < 0 || room >= static_cast<int>(things_count.size())) {
    Debug::LogWarning("RoomManager: no things count for room ", room);
    return things_count.empty() ? 0 : things_count.front();
  }
  return things_count[static_cast<size_t>(room)];
}

void RoomManager::BaseRoomsReady() {
  if (CoreManager::Instance) CoreManager::Instance->LoadRoom();
}

void RoomManager::RoomReady() {
  if (CoreManager::Instance) CoreManager::Instance->PrepareMenu();
}

void RoomManager::Reflect(TypeInfo<RoomManager>& t) {
  t.Field("things_count", &RoomManager::things_count)
      .Method("BaseRoomsReady", &RoomManager::BaseRoomsReady)
      .Method("RoomReady", &RoomManager::RoomReady);
}

PT_REGISTER_COMPONENT(RoomManager, Behaviour);
