/*
 * Sets the process-wide engine state a tool needs before it loads a scene, and names a data folder
 * for it. StartToolEngine creates no window or renderer.
 */
#include "ToolEngine.h"

#include <filesystem>
#include <memory>

#include <unistd.h>

#include "platform/assets/Resources.h"
#include "platform/base/Debug.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/locale/Localization.h"
#include "platform/scene/PlayerLoop.h"
#include "platform/scene/Random.h"
#include "platform/storage/DataDirectory.h"

std::string ToolDataDirectory(const char* tool) {
  // The process id keeps tools running side by side apart, as in "shots-1234". Only the path is
  // built here; no folder is made.
  const std::string name = std::string(tool) + "-" + std::to_string(::getpid());
  return (std::filesystem::temp_directory_path() / name).string();
}

void StartToolEngine(const std::string& assets, const std::string& dataDir, uint32_t seed) {
  Debug::SetLogLevel(LogLevel::Warning);
  Resources::SetAssetDirectory(assets);
  DataDirectory::Set(dataDir);
  Localization::Initialize();
  Random::InitState(seed);
  PlayerLoop::Reset();
  PlayerLoop::deterministicLoads = true;
  Input::SetBackend(std::make_unique<ScriptedInput>());
}
