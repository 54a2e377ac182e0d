// The catch arrangements as the player sees and meets them: the art laid over each trigger's
// range, the ranges covering the machine's front edge, and every shipped level starting its
// things over the deck where a push can land them in a slot, on a bed of start coins that
// cut into nothing.

#include <cmath>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>

#include "core/SessionData.h"
#include "level/CatchSpans.h"
#include "level/CatchZoneArt.h"
#include "level/CoinsInstance.h"
#include "level/GameLevel.h"
#include "level/ItemGem.h"
#include "level/ItemPos.h"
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

// Loads every level resource that ships, bonus levels included, as the game would, and hands
// each to `check` once it is in place under the stage. Returns how many were loaded.
int ForEachShippedLevel(GameLevel& stage, const std::function<void()>& step,
                        const std::function<void()>& check) {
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
      stage.LoadGameLevel([&loaded] { loaded = true; });
      for (int i = 0; i < 10 && !loaded; ++i)
        step();
      EXPECT_TRUE(loaded);
      // No fallback: the level itself was loaded.
      EXPECT_EQ(stage.loadPath, "Levels/" + folder + "/lvl" + std::to_string(index));
      if (!loaded || stage.loadPath != "Levels/" + folder + "/lvl" + std::to_string(index))
        continue;
      check();
      ++levels;
    }
  }
  return levels;
}

// The box around every collider of a thing.
Bounds ThingBox(const RoomThing& thing) {
  Bounds box;
  for (size_t c = 0; c < thing.cols.size(); ++c) {
    if (c == 0) {
      box = thing.cols[c]->bounds();
    } else {
      box.Encapsulate(thing.cols[c]->bounds());
    }
  }
  return box;
}

// Each thing stands on the deck short of its front edge, and its x footprint overlaps a catch
// range, so a push can win it.
TEST_F(CatchZones, EveryLevelsThingsStartOverTheDeckAndCanReachASlot) {
  const Bounds floor = FloorBox();
  const int levels = ForEachShippedLevel(
      stage(), [this] { Step(); },
      [&] {
        const int catchId = stage().lvlInfo ? stage().lvlInfo->CatchID : -1;
        ASSERT_GE(catchId, 0);
        ASSERT_LT(catchId, static_cast<int>(stage().Catches.size()));
        const std::vector<CatchSpan> spans = CatchSpansOf(*stage().Catches[catchId]);
        ASSERT_FALSE(stage().things.empty());
        for (const Ref<RoomThing>& thing : stage().things) {
          SCOPED_TRACE(thing->gameObject()->name);
          ASSERT_FALSE(thing->cols.empty());
          const Bounds box = ThingBox(*thing);
          EXPECT_GE(box.min().x, floor.min().x);
          EXPECT_LE(box.max().x, floor.max().x);
          EXPECT_LT(box.max().z, floor.max().z);
          EXPECT_GT(box.min().y, floor.max().y - 0.5f);
          EXPECT_GT(CatchOverlap(spans, box.min().x, box.max().x), 0.0f)
              << "x " << box.min().x << " to " << box.max().x << " stands wholly over lose gaps";
        }
      });
  EXPECT_GE(levels, 17);  // room 0's twelve and the five bonus levels at least
}

// The start coins lie whole on the deck between the walls, in layers that neither cut into
// each other nor into a thing or a gem: a coin placed inside another body is flung out on the
// first step and scatters the bed.
TEST_F(CatchZones, EveryLevelsStartCoinsLieClearOfEachOtherAndOfThingsAndGems) {
  const Bounds floor = FloorBox();
  constexpr float kRadius = 2.4f, kThickness = 0.6f, kTolerance = 0.05f;
  const int levels = ForEachShippedLevel(
      stage(), [this] { Step(); },
      [&] {
        std::vector<Bounds> solids;
        for (const Ref<RoomThing>& thing : stage().things)
          solids.push_back(ThingBox(*thing));
        for (ItemGem* gem : stage().obj_lvl->GetComponentsInChildren<ItemGem>()) {
          for (Collider* col : gem->gameObject()->GetComponentsInChildren<Collider>())
            solids.push_back(col->bounds());
        }
        const std::vector<Ref<ItemPos>>& spots = stage().coinPoses;
        for (size_t i = 0; i < spots.size(); ++i) {
          const Vector3 p = spots[i]->transform()->position();
          SCOPED_TRACE(spots[i]->gameObject()->name);
          EXPECT_GE(p.x - kRadius, floor.min().x);
          EXPECT_LE(p.x + kRadius, floor.max().x);
          EXPECT_LE(p.z + kRadius, floor.max().z);
          EXPECT_GE(p.y - kThickness / 2, floor.max().y - kTolerance);
          for (const Bounds& solid : solids) {
            const bool apart = p.x + kRadius <= solid.min().x || p.x - kRadius >= solid.max().x ||
                               p.z + kRadius <= solid.min().z || p.z - kRadius >= solid.max().z ||
                               p.y - kThickness / 2 >= solid.max().y;
            EXPECT_TRUE(apart) << "at " << p.x << ", " << p.z << " cuts into a thing or a gem";
          }
          for (size_t j = 0; j < i; ++j) {
            const Vector3 q = spots[j]->transform()->position();
            if (std::abs(p.y - q.y) >= kThickness - kTolerance) continue;  // another layer
            const float dx = p.x - q.x, dz = p.z - q.z;
            EXPECT_GE(std::sqrt(dx * dx + dz * dz), 2 * kRadius - kTolerance)
                << spots[j]->gameObject()->name << " overlaps it";
          }
        }
      });
  EXPECT_GE(levels, 17);
}

}  // namespace
