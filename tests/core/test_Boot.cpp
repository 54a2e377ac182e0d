// The whole start: scene 0 to the prepared menu on a first launch, then a second launch.

#include <filesystem>

#include "core/SessionData.h"
#include "look/WeatherManager.h"
#include "platform/assets/SceneManager.h"
#include "platform/scene/Scene.h"
#include "platform/storage/PlayerPrefs.h"
#include "save/DataCurrency.h"
#include "save/DataManager.h"
#include "save/DataSettings.h"
#include "support/GameFixture.h"

namespace {

class Boot : public GameFixture {
 protected:
  // Scene 0, as the program starts, until the game scene has prepared its menu.
  void FromPreloader() {
    ASSERT_TRUE(SceneManager::LoadBuildList());
    ASSERT_TRUE(SceneManager::LoadScene(0));
    // Waits at most 60 steps, one second of game time. Instance is tested before picks, as the
    // manager may not exist yet.
    for (int i = 0; i < 60 && !(WeatherManager::Instance && WeatherManager::Instance->picks > 0);
         ++i)
      Step();
    ASSERT_TRUE(WeatherManager::Instance && WeatherManager::Instance->picks > 0);
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex, 1);
  }
};

TEST_F(Boot, FirstLaunchCreatesTheSavesAndASecondLaunchKeepsThem) {
  FromPreloader();
  EXPECT_TRUE(SessionData::data->first_launch);
  for (const char* file : {"dataUser.es3", "dataCurrency.es3", "dataGame.es3", "dataProgress.es3",
                           "dataSettings.es3"}) {
    EXPECT_TRUE(std::filesystem::exists(saves / file)) << file;
  }
  // The stored mark is already set for the next launch, while the session still counts this one as
  // the first.
  EXPECT_EQ(PlayerPrefs::GetInt("first_launch", 0), 1);
  EXPECT_EQ(DataCurrency::data->coins.At(0, 0), 500);

  DataSettings::data->volume_ambient = 0.25f;
  DataCurrency::data->gems = 7;
  DataManager::SaveAllData();
  // Starting from scene 0 again in the same process stands for the second launch, so the values
  // are expected back from what SaveAllData wrote.
  FromPreloader();
  EXPECT_FALSE(SessionData::data->first_launch);
  EXPECT_FLOAT_EQ(DataSettings::data->volume_ambient, 0.25f);
  EXPECT_EQ(DataCurrency::data->gems, 7);
  // Looked for only now, as SaveAllData had files from the first launch to write over.
  EXPECT_TRUE(std::filesystem::exists(saves / "dataUser.es3.bak"));
}

}  // namespace
