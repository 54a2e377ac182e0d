#include "support/EngineFixture.h"

#include <filesystem>
#include <regex>

#include "platform/assets/Resources.h"
#include "platform/input/Input.h"
#include "platform/scene/PlayerLoop.h"
#include "platform/scene/SceneManager.h"

EngineFixture::EngineFixture() {
  SceneManager::Shutdown();
  Resources::UnloadAll();
  Resources::SetAssetDirectory(PT_ASSET_DIR);
  PlayerLoop::Reset();
  PlayerLoop::deterministicLoads = true;
  Input::Reset();
}

namespace {

// A room slot whose folder is not in the assets yet falls back to room 0's materials, with a
// warning per material; those are expected until the room's content is authored.
bool RoomNotAuthored(const std::string& message) {
  static const std::regex room("Rooms/room([0-9]+)/");
  std::smatch m;
  return std::regex_search(message, m, room) &&
         !std::filesystem::exists(std::string(PT_ASSET_DIR) + "/resources/Rooms/room" + m.str(1));
}

std::string UnexpectedProblems(const LogCapture& log) {
  std::string out;
  bool fallback = false;
  for (const LogEntry& e : log.Entries()) {
    if (e.level < LogLevel::Warning) continue;
    const bool skip = RoomNotAuthored(e.message) ||
                      (fallback && e.message == "Load Material failed. Reset to init material.");
    fallback = skip;
    if (!skip) out += std::string(Debug::LevelName(e.level)) + ": " + e.message + '\n';
  }
  return out;
}

}  // namespace

EngineFixture::~EngineFixture() {
  SceneManager::Shutdown();
  Resources::UnloadAll();
  if (!allowProblems_) {
    EXPECT_EQ(UnexpectedProblems(log), "") << "unexpected warnings or errors";
  }
}

void EngineFixture::Step(int count, float frameTime) {
  for (int i = 0; i < count; ++i) {
    Input::Update(frameTime);
    PlayerLoop::Frame(frameTime);
  }
}

void EngineFixture::LoadScene(const std::string& json) {
  ASSERT_TRUE(SceneManager::LoadSceneFromText(json, "test.scene.json"));
}
