// Each authored room's content as the player sees it: one group per level of the room, holding
// the same prop the level puts on the machine, and every model standing inside the room's walls.
// A room whose folder is not in the assets yet shows room 0's content and is left out.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/StaticData.h"
#include "level/RoomThing.h"
#include "level/RoomThingGroup.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "rooms/RoomMain.h"
#include "rooms/RoomManager.h"
#include "save/DataUser.h"
#include "support/GameFixture.h"

namespace {

std::string MeshOf(const RoomThing& thing) {
  const auto* filter = thing.gameObject()->GetComponent<MeshFilter>();
  return filter != nullptr && filter->sharedMesh ? filter->sharedMesh->path() : "";
}

// The rooms that have content of their own.
std::vector<int> AuthoredRooms() {
  std::vector<int> ids;
  for (int r = 0; r < StaticData::MaxRooms; ++r) {
    const std::string prefab = std::string(PT_ASSET_DIR) + "/resources/Rooms/room" +
                               std::to_string(r) + "/room.prefab.json";
    if (std::filesystem::exists(prefab)) ids.push_back(r);
  }
  return ids;
}

class RoomContent : public GameFixture {
 protected:
  void SetUp() override {
    Boot();
    ASSERT_FALSE(AuthoredRooms().empty()) << "no room content under " << PT_ASSET_DIR;
    for (int r : AuthoredRooms())
      DataUser::data->things_done[static_cast<size_t>(r)] = 12;
  }
  // Loads room `id` into its slot with every thing shown.
  RoomMain& Load(int id) {
    RoomManager::Instance->loadedRoomID = -1;
    RoomManager::Instance->LoadRoom(id);
    Step(3);
    return *RoomManager::Instance->rooms[static_cast<size_t>(id)];
  }
};

TEST_F(RoomContent, EachGroupHoldsThePropItsLevelPlays) {
  for (int r : AuthoredRooms()) {
    RoomMain& room = Load(r);
    ASSERT_EQ(room.thingGroups.size(), 12u) << "room " << r;
    for (size_t i = 0; i < room.thingGroups.size(); ++i) {
      const std::string level = "Levels/room" + std::to_string(r) + "/lvl" + std::to_string(i);
      SCOPED_TRACE(level);
      std::shared_ptr<Prefab> prefab = Resources::Load<Prefab>(level);
      ASSERT_NE(prefab, nullptr);
      std::vector<std::string> played;
      for (RoomThing* thing : prefab->root()->GetComponentsInChildren<RoomThing>(true))
        played.push_back(MeshOf(*thing));
      ASSERT_FALSE(played.empty());
      const RoomThingGroup& group = *room.thingGroups[i];
      ASSERT_FALSE(group.things.empty());
      EXPECT_EQ(MeshOf(*group.things[0]), played[0]);
    }
  }
}

TEST_F(RoomContent, EveryModelStandsInsideTheRoom) {
  for (int r : AuthoredRooms()) {
    RoomMain& room = Load(r);
    const Transform& slot = *room.transform();
    for (const Ref<RoomThingGroup>& group : room.thingGroups) {
      for (const Ref<RoomThing>& thing : group->things) {
        SCOPED_TRACE("room " + std::to_string(r) + ": " + thing->gameObject()->name);
        const auto* filter = thing->gameObject()->GetComponent<MeshFilter>();
        ASSERT_TRUE(filter != nullptr && filter->sharedMesh);
        // Every vertex carried into the room's space.
        const Transform& model = *thing->transform();
        for (const Vector3& own : filter->sharedMesh->vertices) {
          const Vector3 local = slot.InverseTransformPoint(model.TransformPoint(own));
          // Walls at -21.6 inside, open sides at +22, floor at 0, wall tops at 25.6.
          ASSERT_GT(local.x, -21.6f);
          ASSERT_GT(local.z, -21.6f);
          ASSERT_LT(local.x, 22.0f);
          ASSERT_LT(local.z, 22.0f);
          ASSERT_GT(local.y, -0.6f);
          ASSERT_LT(local.y, 25.6f);
        }
      }
    }
  }
}

}  // namespace
