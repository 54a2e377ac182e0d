// The catch arrangements as the player sees and meets them: the art laid over each trigger's
// range, the ranges covering the machine's front edge, and every shipped level starting its
// things over the deck where a push can land them in a slot.

#include <filesystem>
#include <regex>
#include <string>

#include "core/SessionData.h"
#include "level/CatchSpans.h"
#include "level/CatchZoneArt.h"
#include "level/CoinsInstance.h"
#include "level/GameLevel.h"
#include "level/LevelInfo.h"
#include "level/RoomThing.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "save/DataProgress.h"
#include "save/DataUser.h"
#include "support/GameFixture.h"

namespace fs = std::filesystem;

namespace {

class CatchZones : public GameFixture {
 protected:
  void SetUp() override { Boot(); }
  GameLevel& stage() { return *GameLevel::Instance; }
  Bounds FloorBox() {
    Transform* floor = stage().transform()->Find("Floor");
    EXPECT_NE(floor, nullptr);
    return floor->gameObject()->GetComponent<Collider>()->bounds();
  }
};

TEST_F(CatchZones, EachArrangementsArtLiesOverItsTriggersAndTheRangesCoverTheEdge) {
  const float floorMinX = FloorBox().min().x, floorMaxX = FloorBox().max().x;
  ASSERT_EQ(stage().Catches.size(), 4u);
  for (size_t id = 0; id < stage().Catches.size(); ++id) {
    SCOPED_TRACE(id);
    GameObject& arrangement = *stage().Catches[id];
    arrangement.SetActive(true);  // art is built when an arrangement is first shown
    const std::vector<CatchSpan> spans = CatchSpansOf(arrangement);
    ASSERT_FALSE(spans.empty());
    // Nothing falls between two zones, and the zones reach both walls.
    EXPECT_FLOAT_EQ(spans.front().xMin, floorMinX);
    EXPECT_FLOAT_EQ(spans.back().xMax, floorMaxX);
    for (size_t i = 1; i < spans.size(); ++i)
      EXPECT_FLOAT_EQ(spans[i].xMin, spans[i - 1].xMax) << i;

    const CatchZoneArt* art = arrangement.GetComponent<CatchZoneArt>();
    ASSERT_NE(art, nullptr);
    ASSERT_EQ(art->pieces.size(), 3 * spans.size());
    for (size_t i = 0; i < art->pieces.size(); ++i) {
      const CatchSpan& span = spans[i / 3];
      const MeshRenderer& piece = *art->pieces[i];
      const Bounds box = piece.bounds();
      EXPECT_NEAR(box.center.x, span.centre(), 1e-3f) << i;
      EXPECT_NEAR(box.size().x, span.width() - art->seam, 1e-3f) << i;
      const Material* look = piece.sharedMaterials.at(0).get();
      if (span.isCatch) {
        EXPECT_TRUE(look == art->mat_glow.get() || look == art->mat_tray.get()) << i;
      } else {
        EXPECT_EQ(look, art->mat_dark.get()) << i;
      }
    }
    arrangement.SetActive(id == 0);
  }
}

// Every level resource that ships, bonus levels included: each thing stands on the deck short
// of its front edge, and its x footprint overlaps a catch range, so a push can win it.
TEST_F(CatchZones, EveryLevelsThingsStartOverTheDeckAndCanReachASlot) {
  const Bounds floor = FloorBox();
  const std::regex room(R"(room(\d+))"), level(R"(lvl(\d+)\.prefab\.json)");
  int levels = 0;
  for (const auto& dir : fs::directory_iterator(fs::path(PT_ASSET_DIR) / "resources/Levels")) {
    const std::string folder = dir.path().filename().string();
    std::smatch roomMatch;
    const bool bonus = folder == "bonus";
    if (!bonus && !std::regex_match(folder, roomMatch, room)) continue;
    for (const auto& file : fs::directory_iterator(dir.path())) {
      const std::string name = file.path().filename().string();
      std::smatch levelMatch;
      if (!std::regex_match(name, levelMatch, level)) continue;
      const int index = std::stoi(levelMatch[1]);
      SCOPED_TRACE(folder + "/" + name);
      SessionData& session = *SessionData::data;
      session.LevelType = bonus ? SessionData::LvlType::bonus : SessionData::LvlType::simple;
      if (bonus) {
        DataProgress::data->lvl_bonus_id = index;
      } else {
        DataUser::data->cur_room = std::stoi(roomMatch[1]);
        session.CurThing = index;
      }
      CoinsInstance::Instance->PrepareCoins();
      bool loaded = false;
      stage().LoadGameLevel([&loaded] { loaded = true; });
      for (int i = 0; i < 10 && !loaded; ++i)
        Step();
      ASSERT_TRUE(loaded);
      // No fallback: the level itself was loaded.
      ASSERT_EQ(stage().loadPath, "Levels/" + folder + "/lvl" + std::to_string(index));
      const int catchId = stage().lvlInfo ? stage().lvlInfo->CatchID : -1;
      ASSERT_GE(catchId, 0);
      ASSERT_LT(catchId, static_cast<int>(stage().Catches.size()));
      const std::vector<CatchSpan> spans = CatchSpansOf(*stage().Catches[catchId]);
      ASSERT_FALSE(stage().things.empty());
      for (const Ref<RoomThing>& thing : stage().things) {
        Bounds box;
        for (size_t c = 0; c < thing->cols.size(); ++c) {
          if (c == 0) {
            box = thing->cols[c]->bounds();
          } else {
            box.Encapsulate(thing->cols[c]->bounds());
          }
        }
        SCOPED_TRACE(thing->gameObject()->name);
        ASSERT_FALSE(thing->cols.empty());
        EXPECT_GE(box.min().x, floor.min().x);
        EXPECT_LE(box.max().x, floor.max().x);
        EXPECT_LT(box.max().z, floor.max().z);
        EXPECT_GT(box.min().y, floor.max().y - 0.5f);
        EXPECT_GT(CatchOverlap(spans, box.min().x, box.max().x), 0.0f)
            << "x " << box.min().x << " to " << box.max().x << " stands wholly over lose gaps";
      }
      ++levels;
    }
  }
  EXPECT_GE(levels, 17);  // room 0's twelve and the five bonus levels at least
}

}  // namespace
