// Each room's content as the player sees it: one group per level of the room, holding the same
// prop the level puts on the machine, and every model standing inside the room's walls. Rooms
// the build does not ship yet are skipped.

#include <gtest/gtest.h>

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

class RoomContent : public GameFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    if (!RoomMain::IsInBuild(GetParam())) GTEST_SKIP() << "room " << GetParam() << " not built";
    Boot();
    DataUser::data->things_done[static_cast<size_t>(GetParam())] = 12;
    RoomManager::Instance->loadedRoomID = -1;
    RoomManager::Instance->LoadRoom(GetParam());
    Step(3);
  }
  RoomMain& room() { return *RoomManager::Instance->rooms[static_cast<size_t>(GetParam())]; }
};

TEST_P(RoomContent, EachGroupHoldsThePropItsLevelPlays) {
  ASSERT_EQ(room().thingGroups.size(), 12u);
  for (size_t i = 0; i < room().thingGroups.size(); ++i) {
    const std::string level = std::string(StaticData::LevelPath) + std::to_string(GetParam()) +
                              "/lvl" + std::to_string(i);
    SCOPED_TRACE(level);
    std::shared_ptr<Prefab> prefab = Resources::Load<Prefab>(level);
    ASSERT_NE(prefab, nullptr);
    std::vector<std::string> played;
    for (RoomThing* thing : prefab->root()->GetComponentsInChildren<RoomThing>(true))
      played.push_back(MeshOf(*thing));
    ASSERT_FALSE(played.empty());
    const RoomThingGroup& group = *room().thingGroups[i];
    ASSERT_FALSE(group.things.empty());
    EXPECT_EQ(MeshOf(*group.things[0]), played[0]);
  }
}

TEST_P(RoomContent, EveryModelStandsInsideTheRoom) {
  const Transform& slot = *room().transform();
  for (const Ref<RoomThingGroup>& group : room().thingGroups) {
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

INSTANTIATE_TEST_SUITE_P(EveryRoom, RoomContent, ::testing::Range(0, StaticData::MaxRooms));

}  // namespace
