/*
 * Places a room slot in the world, gives it materials one after another, and later fills it with
 * content on request. PrepareRoom starts a loop in which LoadMaterials asks for the material at
 * matLoadID and OnMaterialLoaded assigns it and moves the index on, until MaterialsDone reports to
 * RoomManager. LoadRoom is a separate step: OnContentLoaded swaps the content, shows as many thing
 * groups as the save counts, and runs the stored callback. PrepareRoom has to come first, because
 * it sets the id that paths and saved progress are looked up by.
 */
#include "rooms/RoomMain.h"

#include <filesystem>
#include <utility>

#include "core/StaticData.h"
#include "level/RoomThingGroup.h"
#include "platform/assets/Resources.h"
#include "platform/base/Debug.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PlanarReflection.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "rooms/ObjectManager.h"
#include "rooms/RoomManager.h"
#include "save/DataUser.h"

const char* RoomMain::MaterialName(int index) {
  switch (static_cast<RoomMatNames>(index)) {
    case RoomMatNames::edge:
      return "edge";
    case RoomMatNames::floor:
      return "floor";
    case RoomMatNames::wall:
      return "wall";
  }
  return "";
}

std::string RoomMain::RoomResource(int room, const std::string& rest) {
  return std::string(StaticData::RoomPath) + std::to_string(room) + rest;
}

bool RoomMain::IsInBuild(int room) {
  if (room == 0) return true;
  // The error_code overload reports a failed lookup as false instead of throwing, so an unreadable
  // folder counts as a room that is not there.
  std::error_code error;
  return std::filesystem::is_directory(
      Resources::assetDirectory() + "/resources/" + RoomResource(room, ""), error);
}

std::string RoomMain::OwnOrFirstRoom(const std::string& rest) const {
  return RoomResource(IsInBuild(id) ? id : 0, rest);
}

void RoomMain::Awake() {
  thisTransform = transform();
}

void RoomMain::PrepareRoom(int newID) {
  id = newID;
  // Slots stand in a row along x: with the default offset of 64, room 0 is at x = 0 and room 3 at
  // x = 192.
  transform()->SetPositionAndRotation({room_offset * static_cast<float>(newID), kSlotHeight, 0},
                                      Math::Euler({0, kSlotTurn, 0}));
  rends.clear();
  for (MeshRenderer* rend : gameObject()->GetComponentsInChildren<MeshRenderer>(true))
    rends.push_back(rend);
  // Restarting the index makes the whole material sequence run again, and RoomThumbnail reads a
  // value below kMaterialCount as a slot that is not dressed yet.
  matLoadID = 0;
  // A slot the build has no room for yet is dressed as room 0 without a warning: nothing is
  // broken, the room is simply not there.
  if (!IsInBuild(id)) Debug::Log("Room ", id, " is not in this build: it shows room 0");
  LoadMaterials();
}

void RoomMain::LoadMaterials() {
  if (matLoadID < kMaterialCount) {
    RequestMaterial(OwnOrFirstRoom(std::string("/Materials/room/") + MaterialName(matLoadID)));
    return;
  }
  MaterialsDone();
}

// The callback may come after this slot is gone, so it holds a Ref and checks it before touching
// the slot.
void RoomMain::RequestMaterial(const std::string& path) {
  Ref<RoomMain> self(this);
  ObjectManager::LoadMaterial(path, [self, path](std::shared_ptr<Material> material, bool ok) {
    if (self) self->OnMaterialLoaded(path, std::move(material), ok);
  });
}

void RoomMain::OnMaterialLoaded(const std::string& path, std::shared_ptr<Material> material,
                                bool ok) {
  // The index stays put on failure, so the room 0 material requested next still lands on the same
  // renderer. A slot that already asked for room 0's path has nothing further to try.
  if (!ok) {
    const std::string fallback =
        RoomResource(0, std::string("/Materials/room/") + MaterialName(matLoadID));
    if (path == fallback) {
      // Room 0's material is the last resort: asking again would fail the same way.
      Debug::LogError("Room material could not be loaded. Paths: ",
                      RoomResource(id, "/Materials/room/") + MaterialName(matLoadID), " and ",
                      fallback);
      return;
    }
    Debug::LogWarning("Load Material failed. Reset to init material.");
    RequestMaterial(fallback);
    return;
  }
  // The index serves both lists: material 2 (wall) goes to the third renderer. A missing renderer
  // only costs a warning, and the sequence goes on.
  const auto slot = static_cast<size_t>(matLoadID);
  if (slot < rends.size() && rends[slot]) {
    rends[slot]->SetSharedMaterial(std::move(material));
  } else {
    Debug::LogWarning("RoomMain: the base room has no renderer for the material ", path);
  }
  ++matLoadID;
  LoadMaterials();
}

// The reflection is found and prepared before the report, because the last slot's report sends the
// game flow on to loading the current room.
void RoomMain::MaterialsDone() {
  reflectionRoom = gameObject()->GetComponentInChildren<PlanarReflection>(true);
  RefreshReflection();
  if (RoomManager::Instance) RoomManager::Instance->LoadBaseRoomFinished();
}

// Only the latest callback is kept; it is stored before the request so that it is in place
// whenever the content arrives.
void RoomMain::LoadRoom(std::function<void()> done) {
  onRoomLoadDone = std::move(done);
  RequestContent(OwnOrFirstRoom("/room"));
}

void RoomMain::RequestContent(const std::string& path) {
  Ref<RoomMain> self(this);
  ObjectManager::LoadSceneObject(path, transform(), [self, path](GameObject* instance, bool ok) {
    if (self) {
      self->OnContentLoaded(path, instance, ok);
    } else {
      // With the slot gone nobody else would hold the loaded object, so it is handed back here.
      ObjectManager::UnloadSceneObject(instance);
    }
  });
}

void RoomMain::OnContentLoaded(const std::string& path, GameObject* instance, bool ok) {
  if (!ok) {
    const std::string fallback = RoomResource(0, "/room");
    if (path == fallback) {
      // Room 0's content is the last resort: the bare room goes on to the menu without it.
      Debug::LogError("Room content could not be loaded; showing the bare room. Paths: ",
                      RoomResource(id, "/room"), " and ", fallback);
      if (onRoomLoadDone) onRoomLoadDone();
      return;
    }
    Debug::LogWarning("Room Load is Failed. Loading the first room. Failed Path: ",
                      RoomResource(id, ""));
    RequestContent(fallback);
    return;
  }
  // A slot shows one room's content: what it held before goes.
  if (obj_content.get() != instance) ObjectManager::UnloadSceneObject(obj_content.get());
  obj_content = instance;

  // The groups are collected anew because the old entries belonged to the previous content.
  thingGroups.clear();
  for (RoomThingGroup* group : gameObject()->GetComponentsInChildren<RoomThingGroup>(true))
    thingGroups.push_back(group);
  // Groups open in hierarchy order: with 2 things done out of 5, groups 0 and 1 are shown and 2 to
  // 4 are hidden.
  const int done = ThingsDone();
  for (size_t i = 0; i < thingGroups.size(); ++i) {
    if (RoomThingGroup* group = thingGroups[i].get())
      group->ThingsVisibility(static_cast<int>(i) < done);
  }
  if (onRoomLoadDone) onRoomLoadDone();
}

void RoomMain::RefreshReflection() {
  if (PlanarReflection* reflection = reflectionRoom.get()) reflection->Prepare();
}

// This is 0 until content has been loaded, since OnContentLoaded fills the list.
int RoomMain::getThingsCount() const {
  return static_cast<int>(thingGroups.size());
}

// Expects the saved count to include the new thing already: a count of 3 shows group index 2. A
// count of 0, or one beyond the groups, shows nothing.
void RoomMain::ShowNewThing() {
  const int n = ThingsDone();
  if (n <= 0 || n > getThingsCount()) return;
  if (RoomThingGroup* group = thingGroups[static_cast<size_t>(n - 1)].get())
    group->ThingsVisibility(true);
}

int RoomMain::ThingsDone() const {
  const DataUser* user = DataUser::data.get();
  return user != nullptr ? user->ThingsDoneIn(id) : 0;
}

void RoomMain::Reflect(TypeInfo<RoomMain>& t) {
  t.Field("id", &RoomMain::id);
}

PT_REGISTER_COMPONENT(RoomMain, Behaviour);
