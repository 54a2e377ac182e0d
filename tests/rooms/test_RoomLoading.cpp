// Room slots and their loading: where the slots stand, the materials each gets (room 0's when
// its own are missing), which thing groups show, the shortcut for the room already loaded, and
// stopping when room 0's own resources are missing too.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/SessionData.h"
#include "level/RoomThing.h"
#include "level/RoomThingGroup.h"
#include "look/WeatherManager.h"
#include "platform/assets/Resources.h"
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

// A room's own material when it has one, else room 0's of the same name.
std::string ExpectedMaterial(int room, const std::string& name) {
  const std::string own = "Rooms/room" + std::to_string(room) + "/Materials/room/" + name;
  const bool authored =
      std::filesystem::exists(std::string(PT_ASSET_DIR) + "/resources/" + own + ".mat.json");
  return authored ? own : "Rooms/room0/Materials/room/" + name;
}

TEST_F(RoomSlots, StandSideBySideTurnedTowardsTheCameraWithTheirMaterials) {
  AllowProblems();  // rooms not authored yet have no materials of their own
  for (int slots : {1, 3}) {
    SCOPED_TRACE(slots);
    RoomManager* manager = MakeCatalogue(slots);
    manager->PrepareBaseRooms();
    Step(12);
    ASSERT_EQ(manager->loadingBaseFinishID, slots);
    size_t fallbacks = 0;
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
        const std::string expected = ExpectedMaterial(i, names[m]);
        if (expected.rfind("Rooms/room0/", 0) == 0 && i != 0) ++fallbacks;
        ASSERT_NE(room->rends[m]->sharedMaterial(), nullptr);
        EXPECT_EQ(room->rends[m]->sharedMaterial()->path(), expected);
      }
      EXPECT_TRUE(room->reflectionRoom);
    }
    EXPECT_EQ(log.Count(LogLevel::Warning, "Load Material failed. Reset to init material."),
              fallbacks);
    EXPECT_EQ(log.Count(LogLevel::Warning, "LoadMaterial failed. Path = Rooms/room"), fallbacks);
    Object::DestroyImmediate(manager->gameObject());
    log.Clear();
  }
}

TEST_F(RoomSlots, MissingContentFallsBackToRoomZeroAndStopsWhenThatIsMissingToo) {
  AllowProblems();
  TempDir empty;
  const struct {
    bool roomZeroThere;
    bool done;
  } cases[] = {{true, true}, {false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.roomZeroThere);
    log.Clear();
    Resources::UnloadAll();
    Resources::SetAssetDirectory(c.roomZeroThere ? std::string(PT_ASSET_DIR) : empty.str());
    GameObject* obj = GameObject::Create("Slot");
    auto* room = obj->AddComponent<RoomMain>();
    room->id = 5;
    bool done = false;
    room->LoadRoom([&done] { done = true; });
    Step(6);
    EXPECT_EQ(done, c.done);
    EXPECT_EQ(log.Count(LogLevel::Warning,
                        "Room Load is Failed. Loading the first room. Failed Path: Rooms/room5"),
              1u);
    EXPECT_EQ(Resources::pendingCount(), 0u);  // no retry once room 0's load has failed
    if (c.roomZeroThere) {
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
