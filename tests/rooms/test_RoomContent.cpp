// Every room's content as the player sees it: one group per level of the room, holding the same
// prop the level puts on the machine, no prop shared between groups of any room, and every model
// standing inside the room's walls. A room whose content is not authored yet (it falls back to
// room 0's) is left out.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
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

std::string RoomPath(int id) {
  return StaticData::RoomPath + std::to_string(id);
}

bool HasOwnContent(int id) {
  return std::filesystem::exists(std::string(PT_ASSET_DIR) + "/resources/" + RoomPath(id) +
                                 "/room.prefab.json");
}

class RoomContent : public GameFixture {
 protected:
  void SetUp() override { Boot(); }
  // The room's slot with its content loaded and every group shown.
  RoomMain& Load(int id) {
    DataUser::data->unlock_rooms[static_cast<size_t>(id)] = 1;
    DataUser::data->things_done[static_cast<size_t>(id)] = 12;
    RoomManager::Instance->loadedRoomID = -1;
    RoomManager::Instance->LoadRoom(id);
    Step(3);
    return *RoomManager::Instance->rooms[static_cast<size_t>(id)];
  }
  std::vector<int> AuthoredRooms() {
    std::vector<int> ids;
    for (int id = 0; id < StaticData::MaxRooms; ++id)
      if (HasOwnContent(id)) ids.push_back(id);
    return ids;
  }
};

TEST_F(RoomContent, EachGroupHoldsThePropItsLevelPlaysAndNoPropIsShared) {
  ASSERT_TRUE(HasOwnContent(0));
  std::map<std::string, std::string> groupOfProp;
  for (int id : AuthoredRooms()) {
    RoomMain& room = Load(id);
    ASSERT_EQ(room.thingGroups.size(), 12u) << RoomPath(id);
    for (size_t i = 0; i < room.thingGroups.size(); ++i) {
      const std::string level =
          StaticData::LevelPath + std::to_string(id) + "/lvl" + std::to_string(i);
      SCOPED_TRACE(level);
      std::shared_ptr<Prefab> prefab = Resources::Load<Prefab>(level);
      ASSERT_NE(prefab, nullptr);
      std::vector<std::string> played;
      for (RoomThing* thing : prefab->root()->GetComponentsInChildren<RoomThing>(true))
        played.push_back(MeshOf(*thing));
      ASSERT_FALSE(played.empty());
      const RoomThingGroup& group = *room.thingGroups[i];
      ASSERT_FALSE(group.things.empty());
      const std::string prop = MeshOf(*group.things[0]);
      EXPECT_EQ(prop, played[0]);
      const auto [first, added] = groupOfProp.emplace(prop, level);
      EXPECT_TRUE(added) << prop << " is already the prop of " << first->second;
    }
  }
}

TEST_F(RoomContent, EveryModelStandsInsideTheRoom) {
  for (int id : AuthoredRooms()) {
    RoomMain& room = Load(id);
    const Transform& slot = *room.transform();
    for (const Ref<RoomThingGroup>& group : room.thingGroups) {
      for (const Ref<RoomThing>& thing : group->things) {
        SCOPED_TRACE(RoomPath(id) + " " + thing->gameObject()->name);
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
