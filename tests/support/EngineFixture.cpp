/*
 * Clears scenes and cached assets both before and after a test, so nothing passes from one to the
 * next, and steps input just ahead of each frame.
 */
#include "support/EngineFixture.h"

#include "platform/assets/Resources.h"
#include "platform/assets/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/scene/PlayerLoop.h"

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
  // Checked after the shutdown, so problems logged during teardown count too.
  if (!allowProblems_) {
    EXPECT_EQ(log.Problems(), "") << "unexpected warnings or errors";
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
