// Room 0's content as the player sees it: one group per level of the room, holding the same
// prop the level puts on the machine, and every model standing inside the room's walls.

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

class RoomContent : public GameFixture {
 protected:
  void SetUp() override {
    Boot();
    DataUser::data->things_done[0] = 12;
    RoomManager::Instance->loadedRoomID = -1;
    RoomManager::Instance->LoadRoom(0);
    Step(3);
  }
  RoomMain& room0() { return *RoomManager::Instance->rooms[0]; }
};

TEST_F(RoomContent, EachGroupHoldsThePropItsLevelPlays) {
  ASSERT_EQ(room0().thingGroups.size(), 12u);
  for (size_t i = 0; i < room0().thingGroups.size(); ++i) {
    const std::string level = "Levels/room0/lvl" + std::to_string(i);
    SCOPED_TRACE(level);
    std::shared_ptr<Prefab> prefab = Resources::Load<Prefab>(level);
    ASSERT_NE(prefab, nullptr);
    std::vector<std::string> played;
    for (RoomThing* thing : prefab->root()->GetComponentsInChildren<RoomThing>(true))
      played.push_back(MeshOf(*thing));
    ASSERT_FALSE(played.empty());
    const RoomThingGroup& group = *room0().thingGroups[i];
    ASSERT_FALSE(group.things.empty());
    EXPECT_EQ(MeshOf(*group.things[0]), played[0]);
  }
}

TEST_F(RoomContent, EveryModelStandsInsideTheRoom) {
  const Transform& slot = *room0().transform();
  for (const Ref<RoomThingGroup>& group : room0().thingGroups) {
    for (const Ref<RoomThing>& thing : group->things) {
      SCOPED_TRACE(thing->gameObject()->name);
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

}  // namespace
