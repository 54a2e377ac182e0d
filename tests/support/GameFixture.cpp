#include "support/GameFixture.h"

#include "core/CoreManager.h"
#include "look/WeatherManager.h"
#include "platform/assets/SceneManager.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/PlayerPrefs.h"

GameFixture::GameFixture() {
  DataDirectory::Set(saves.str());
  PlayerPrefs::Reload();
}

void GameFixture::Boot() {
  ASSERT_TRUE(SceneManager::LoadBuildList());
  ASSERT_TRUE(SceneManager::LoadScene(1));
  // The rooms answer on later frames; the menu is ready once the weather has been picked.
  for (int i = 0; i < 30 && !(WeatherManager::Instance && WeatherManager::Instance->picks > 0); ++i)
    Step();
  ASSERT_TRUE(WeatherManager::Instance && WeatherManager::Instance->picks > 0)
      << "menu never prepared";
}

void GameFixture::StartLevel() {
  ASSERT_TRUE(CoreManager::Instance);
  CoreManager::Instance->PrepareLevel();
  Step(3);
}
