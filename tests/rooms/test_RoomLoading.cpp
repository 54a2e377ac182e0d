// Room slots and their loading: where the slots stand, the materials each gets (room 0's when
// its own are missing), which thing groups show, the shortcut for the room already loaded, and
// what happens when room 0's own resources are missing too.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/SessionData.h"
#include "level/RoomThing.h"
#include "level/RoomThingGroup.h"
#include "look/WeatherManager.h"
#include "platform/assets/Resources.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "rooms/RoomMain.h"
#include "rooms/RoomManager.h"
#include "save/DataUser.h"
#include "support/EngineFixture.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"

namespace {

using RoomSlots = EngineFixture;

// A catalogue of `slots` rooms outside the game scene (no game flow to hand over to).
RoomManager* MakeCatalogue(int slots) {
  GameObject* obj = GameObject::Create("RoomManager");
  obj->SetActive(false);
  auto* manager = obj->AddComponent<RoomManager>();
  manager->maxRooms = slots;
  obj->SetActive(true);
  return manager;
}

bool Shown(RoomThingGroup* group) {
  for (const Ref<RoomThing>& thing : group->things) {
    if (!thing || !thing->rend || !thing->rend->enabled) return false;
  }
  return !group->things.empty();
}

// A room's own material, or room 0's when the room's file is missing.
std::string ExpectedMaterial(int room, const char* name) {
  const std::string own = RoomMain::RoomResource(room, "/Materials/room/") + name;
  return std::filesystem::exists(Resources::ResourceFile(typeid(Material), own))
             ? own
             : RoomMain::RoomResource(0, "/Materials/room/") + name;
}

TEST_F(RoomSlots, StandSideBySideTurnedTowardsTheCameraWithTheirMaterials) {
  for (int slots : {1, 3}) {
    SCOPED_TRACE(slots);
    RoomManager* manager = MakeCatalogue(slots);
    manager->PrepareBaseRooms();
    Step(12);
    ASSERT_EQ(manager->loadingBaseFinishID, slots);
    for (int i = 0; i < slots; ++i) {
      RoomMain* room = manager->rooms[static_cast<size_t>(i)].get();
      ASSERT_NE(room, nullptr);
      EXPECT_EQ(room->id, i);
      const Vector3 p = room->transform()->position();
      EXPECT_NEAR(p.x, 64.0f * static_cast<float>(i), 1e-3f);
      EXPECT_NEAR(p.y, 2048.0f, 1e-3f);
      EXPECT_NEAR(p.z, 0.0f, 1e-3f);
      EXPECT_NEAR(room->transform()->eulerAngles().y, 135.0f, 1e-2f);
      ASSERT_GE(room->rends.size(), 3u);
      const char* names[] = {"edge", "floor", "wall"};
      for (size_t m = 0; m < 3; ++m) {
        ASSERT_NE(room->rends[m]->sharedMaterial(), nullptr);
        EXPECT_EQ(room->rends[m]->sharedMaterial()->path(), ExpectedMaterial(i, names[m]));
      }
      EXPECT_TRUE(room->reflectionRoom);
    }
    // Rooms the build does not ship yet take room 0's quietly.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    Object::DestroyImmediate(manager->gameObject());
    log.Clear();
  }
}

// A room that is in the build but lost a material or its content: a warning, and room 0's.
TEST_F(RoomSlots, ABrokenRoomWarnsAndTakesRoomZerosMaterial) {
  AllowProblems();
  TempDir assets;
  const std::filesystem::path resources = std::filesystem::path(assets.str()) / "resources";
  std::filesystem::create_directories(resources / "Rooms/room2/Materials/room");
  std::filesystem::create_directories(resources / "Rooms/room0");
  std::filesystem::copy(std::string(PT_ASSET_DIR) + "/resources/Rooms/room",
                        resources / "Rooms/room", std::filesystem::copy_options::recursive);
  std::filesystem::copy(std::string(PT_ASSET_DIR) + "/resources/Rooms/room0/Materials",
                        resources / "Rooms/room0/Materials",
                        std::filesystem::copy_options::recursive);
  Resources::UnloadAll();
  Resources::SetAssetDirectory(assets.str());
  RoomManager* manager = MakeCatalogue(3);
  manager->PrepareBaseRooms();
  Step(12);
  ASSERT_EQ(manager->loadingBaseFinishID, 3);
  EXPECT_EQ(manager->rooms[2]->rends[1]->sharedMaterial()->path(),
            "Rooms/room0/Materials/room/floor");
  // Room 2 is broken: three warnings of its own and three of the loader. Room 1 is absent.
  EXPECT_EQ(log.Count(LogLevel::Warning, "Load Material failed. Reset to init material."), 3u);
  EXPECT_EQ(log.Count(LogLevel::Warning, "LoadMaterial failed. Path = Rooms/room2/Materials"), 3u);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Rooms/room1"), 0u);
  Object::DestroyImmediate(manager->gameObject());
}

TEST_F(RoomSlots, MissingContentFallsBackToRoomZeroAndGoesOnBareWhenThatIsMissingToo) {
  AllowProblems();
  for (const bool roomZeroThere : {true, false}) {
    SCOPED_TRACE(roomZeroThere);
    log.Clear();
    // Room 5 is in the build (its folder is there) but has lost its content.
    TempDir assets;
    const std::filesystem::path resources = std::filesystem::path(assets.str()) / "resources";
    if (roomZeroThere)
      std::filesystem::copy(std::string(PT_ASSET_DIR) + "/resources", resources,
                            std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(resources / "Rooms/room5");
    Resources::UnloadAll();
    Resources::SetAssetDirectory(assets.str());
    GameObject* obj = GameObject::Create("Slot");
    auto* room = obj->AddComponent<RoomMain>();
    room->id = 5;
    bool done = false;
    room->LoadRoom([&done] { done = true; });
    Step(6);
    EXPECT_TRUE(done) << "the slot reports back, with or without content";
    EXPECT_EQ(log.Count(LogLevel::Warning,
                        "Room Load is Failed. Loading the first room. Failed Path: Rooms/room5"),
              1u);
    EXPECT_EQ(Resources::pendingCount(), 0u);  // no retry once room 0's load has failed
    if (roomZeroThere) {
      EXPECT_EQ(room->getThingsCount(), 12);
      EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    } else {
      EXPECT_EQ(room->getThingsCount(), 0);
      EXPECT_EQ(log.Count(LogLevel::Error), 1u);
      EXPECT_TRUE(log.Contains(LogLevel::Error, "Rooms/room5/room and Rooms/room0/room"));
    }
    Object::DestroyImmediate(obj);
  }
}

TEST_F(RoomSlots, MissingBaseRoomStopsTheStartUp) {
  AllowProblems();
  TempDir empty;
  Resources::SetAssetDirectory(empty.str());
  RoomManager* manager = MakeCatalogue(1);
  manager->PrepareBaseRooms();
  Step(6);
  EXPECT_TRUE(
      log.Contains(LogLevel::Warning, "Base Room load is failed. Path: Rooms/room/room_base"));
  EXPECT_EQ(manager->loadingID, 0);
  EXPECT_EQ(Resources::pendingCount(), 0u);
}

class RoomView : public GameFixture {
 protected:
  void SetUp() override { Boot(); }
  RoomManager& rooms() { return *RoomManager::Instance; }
  RoomMain& room0() { return *rooms().rooms[0]; }
  DataUser& user() { return *DataUser::data; }
};

TEST_F(RoomView, StartUpLoadsRoomZeroWithTwelveHiddenGroups) {
  EXPECT_EQ(rooms().loadedRoomID, 0);
  ASSERT_EQ(rooms().GetThingsCount(0), 12);
  for (const Ref<RoomThingGroup>& group : room0().thingGroups)
    EXPECT_FALSE(Shown(group.get()));
}

TEST_F(RoomView, ReloadShowsTheGroupsTheSaveCountsAsDone) {
  user().things_done[0] = 2;
  rooms().loadedRoomID = -1;  // as if another room had been loaded meanwhile
  rooms().LoadRoom(0);
  Step(3);
  ASSERT_EQ(room0().getThingsCount(), 12);  // the content was replaced, not added to
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(Shown(room0().thingGroups[static_cast<size_t>(i)].get()), i < 2) << i;
}

TEST_F(RoomView, SameRoomGoesStraightToTheMenuAndRevealsTheNewThing) {
  user().things_done[0] = 3;
  SessionData::data->NewThing = true;
  const int picks = WeatherManager::Instance->picks;
  rooms().LoadRoom(0);
  // At once, with nothing loaded: the menu is prepared in the same call.
  EXPECT_EQ(WeatherManager::Instance->picks, picks + 1);
  EXPECT_EQ(Resources::pendingCount(), 0u);
  EXPECT_FALSE(SessionData::data->NewThing);
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(Shown(room0().thingGroups[static_cast<size_t>(i)].get()), i == 2) << i;
}

}  // namespace
