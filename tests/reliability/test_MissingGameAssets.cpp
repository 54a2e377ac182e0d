// The game over a copy of its own assets with a level or a room's content taken away or
// damaged: the player is never left on the loading screen. A level whose room's first level is
// broken too leads back to the menu; room 0 without its content shows the bare room. The log
// names both paths, and the player goes on from there.

#include <filesystem>
#include <string>

#include "controls/ControlManager.h"
#include "core/CoreManager.h"
#include "core/IngameLogic.h"
#include "core/UIAnimation.h"
#include "core/UIManager.h"
#include "level/GameLevel.h"
#include "platform/assets/Resources.h"
#include "platform/ui/CanvasGroup.h"
#include "rooms/RoomMain.h"
#include "rooms/RoomManager.h"
#include "save/DataProgress.h"
#include "save/DataUser.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class MissingGameAssets : public GameFixture {
 protected:
  MissingGameAssets() {
    AllowProblems();
    fs::copy(PT_ASSET_DIR, copy / "assets", fs::copy_options::recursive);
    Resources::SetAssetDirectory((copy / "assets").string());
  }
  // The copy's file of a prefab resource, relative to `copy`.
  static std::string File(const std::string& resource) {
    return "assets/resources/" + resource + ".prefab.json";
  }
  // The screen is up and takes taps.
  static bool Up(UIManager::id id) {
    return UIManager::uiAnim[static_cast<size_t>(id)]->group->interactable;
  }
  // The menu is shown, the loading screen gone and, once the input gate has reopened, the
  // player's touches count again.
  void ExpectTheMenuToTakeThePlayer() {
    EXPECT_FALSE(Up(UIManager::id::Loading));
    EXPECT_TRUE(Up(UIManager::id::MenuMain));
    Step(30);
    EXPECT_TRUE(ControlManager::Instance->ControlsActivation);
  }

  TempDir copy;
};

TEST_F(MissingGameAssets, LevelAndTheRoomsFirstLevelBrokenLeadBackToTheMenu) {
  fs::remove(copy / File("Levels/room0/lvl3"));
  copy.Write(File("Levels/room0/lvl0"), R"({ "objects": [ { "name": "lvl0", )");
  Boot();
  DataUser::data->things_done[0] = 3;
  const int started = DataProgress::data->lvl_start;
  CoreManager::Instance->PrepareLevel();
  Step(10);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Levels/room0/lvl3 and Levels/room0/lvl0"))
      << log.Problems();
  ExpectTheMenuToTakeThePlayer();
  EXPECT_FALSE(GameLevel::Instance->obj_lvl);
  EXPECT_EQ(DataProgress::data->lvl_start, started) << "no level began";
  EXPECT_EQ(DataUser::data->things_done[0], 3) << "progress is kept";

  // With the level back the same menu plays it.
  fs::copy_file(fs::path(PT_ASSET_DIR) / "resources/Levels/room0/lvl3.prefab.json",
                copy / File("Levels/room0/lvl3"));
  Resources::UnloadAll();
  StartLevel();
  ASSERT_TRUE(GameLevel::Instance->obj_lvl);
  EXPECT_EQ(GameLevel::Instance->loadPath, "Levels/room0/lvl3");
  EXPECT_EQ(DataProgress::data->lvl_start, started + 1);
  EXPECT_FALSE(Up(UIManager::id::Loading));
}

TEST_F(MissingGameAssets, RoomZeroWithoutItsContentShowsTheBareRoomAndPlays) {
  fs::remove(copy / File("Rooms/room0/room"));
  Boot();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Rooms/room0/room and Rooms/room0/room"))
      << log.Problems();
  EXPECT_EQ(RoomManager::Instance->GetThingsCount(0), 0);
  EXPECT_TRUE(RoomManager::Instance->rooms[0]) << "the base room stands";
  ExpectTheMenuToTakeThePlayer();

  const int started = DataProgress::data->lvl_start;
  StartLevel();
  EXPECT_TRUE(GameLevel::Instance->obj_lvl);
  EXPECT_EQ(DataProgress::data->lvl_start, started + 1);
  EXPECT_FALSE(IngameLogic::Instance->isFinished);
}

}  // namespace
