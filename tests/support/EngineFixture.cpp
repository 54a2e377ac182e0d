#include "support/EngineFixture.h"

#include <cctype>
#include <filesystem>
#include <string_view>

#include "platform/assets/Resources.h"
#include "platform/input/Input.h"
#include "platform/scene/PlayerLoop.h"
#include "platform/scene/SceneManager.h"

namespace {

// A room slot of the catalogue whose folder is not in the tree yet.
bool NamesUnauthoredRoom(std::string_view message) {
  constexpr std::string_view prefix = "Rooms/room";
  const size_t at = message.find(prefix);
  if (at == std::string_view::npos) return false;
  size_t end = at + prefix.size();
  while (end < message.size() && std::isdigit(static_cast<unsigned char>(message[end])))
    ++end;
  if (end == at + prefix.size()) return false;
  const std::string folder(message.substr(at, end - at));
  return !std::filesystem::exists(std::string(PT_ASSET_DIR) + "/resources/" + folder);
}

// Every warning or error, unless all of them are the expected fall-back of rooms not authored
// yet to room 0's materials (each such line may be followed by the renderer's own notice).
std::string UnexpectedProblems(const LogCapture& log) {
  bool afterFallback = false;
  for (const LogEntry& e : log.Entries()) {
    if (e.level < LogLevel::Warning) continue;
    const bool fallback =
        NamesUnauthoredRoom(e.message) ||
        (afterFallback && e.message == "Load Material failed. Reset to init material.");
    if (!fallback) return log.Problems();
    afterFallback = fallback;
  }
  return "";
}

}  // namespace

EngineFixture::EngineFixture() {
  SceneManager::Shutdown();
  Resources::UnloadAll();
  Resources::SetAssetDirectory(PT_ASSET_DIR);
  PlayerLoop::Reset();
  PlayerLoop::deterministicLoads = true;
  Input::Reset();
}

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
