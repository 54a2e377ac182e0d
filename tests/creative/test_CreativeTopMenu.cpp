// The footage build's tuning menu: what its first start stores, the exclusive views, presets
// with no stored values, stored cohorts longer than the rows, the normal build, the overlay
// keeping touches off the machine, and a game reload that plays on.

#include "analytics/ABTestLogic.h"
#include "creative/CreativeTopMenu.h"
#include "level/CoinsInstance.h"
#include "look/WeatherManager.h"
#include "platform/app/Application.h"
#include "platform/assets/SceneManager.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Light.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "save/DataGame.h"
#include "save/DataUser.h"
#include "support/GameFixture.h"
#include "view/CameraManager.h"

namespace {

class Creative : public GameFixture {
 protected:
  // The menu's state is static and would leak from one test to the next, so it is reset on both
  // sides. The build flag has to be set before Boot, where the menu reads it.
  Creative() {
    CreativeTopMenu::ResetClassValues();
    Application::SetCreativeBuild(true);
  }
  ~Creative() override {
    Application::SetCreativeBuild(false);
    CreativeTopMenu::ResetClassValues();
  }

  CreativeTopMenu& menu() {
    // Looked up on each call, since a reload replaces the object and an old reference would point
    // at the former one.
    GameObject* obj = SceneManager::GetActiveScene()->Find("CreativeMenu");
    EXPECT_NE(obj, nullptr);
    return *obj->GetComponent<CreativeTopMenu>();
  }
  Toggle& mode(int index) { return *menu().toggles_modes[static_cast<size_t>(index)]; }
};

TEST_F(Creative, FirstStartStoresThePresetDefaultsAndUnlocksTheMenu) {
  Boot();
  for (int n = 0; n < 3; ++n) {
    const std::string i = std::to_string(n);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("LightPower" + i), 1.0f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("ThrowPower" + i), 1.0f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("BoomPower" + i), 1.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("Difficulty" + i), 7);
  }
  EXPECT_EQ(PlayerPrefs::GetString("AB_values"), "0000000000000000");
  EXPECT_EQ(DataGame::data->difficulty.Get(), 7);
  EXPECT_TRUE(CreativeTopMenu::IsCreativeActive);
  EXPECT_FALSE(menu().obj_menu_hud->activeSelf());
  ASSERT_GE(DataUser::data->unlock_buttons.size(), 4u);
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(DataUser::data->unlock_buttons[i], 1);
  // HasKey tells a stored 0 from a missing key.
  for (const char* key : {"PlayerToggleAllBombs", "GameModeToggleRocket"})
    EXPECT_TRUE(PlayerPrefs::HasKey(key) && PlayerPrefs::GetInt(key) == 0) << key;
}

TEST_F(Creative, TheThreeViewsExcludeEachOther) {
  Boot();
  mode(3).isOn = true;  // cannon
  EXPECT_TRUE(CreativeTopMenu::ForceCannon);
  mode(4).isOn = true;  // helicopter
  // Each switch turns off the one before, so after three changes only the rocket is left.
  mode(5).isOn = true;  // rocket
  EXPECT_FALSE(mode(3).isOn);
  EXPECT_FALSE(mode(4).isOn);
  EXPECT_TRUE(CreativeTopMenu::ForceRocket);
  EXPECT_FALSE(CreativeTopMenu::ForceCannon);
  EXPECT_FALSE(CreativeTopMenu::ForceHelicopter);
  // The fallback of -1 tells a stored 0 from a key never written.
  EXPECT_EQ(PlayerPrefs::GetInt("GameModeToggleCannon", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("GameModeToggleHelicopter", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("GameModeToggleRocket"), 1);
  mode(5).isOn = false;
  EXPECT_FALSE(CreativeTopMenu::ForceRocket);
  EXPECT_EQ(PlayerPrefs::GetInt("GameModeToggleRocket", -1), 0);
}

TEST_F(Creative, CameraPresetsAndSlidersKeepTheirOwnValues) {
  Boot();
  menu().SelectCameraPreset(0);
  // The key's last digit is the preset, so with preset 0 selected the value lands in CameraFOV0.
  menu().sliders_camera[2]->value = 12.0f;  // field of view
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("CameraFOV0"), 12.0f);
  EXPECT_FLOAT_EQ(CreativeTopMenu::CameraFOV, 12.0f);
  menu().SelectCameraPreset(2);  // nothing stored yet
  EXPECT_FLOAT_EQ(CreativeTopMenu::CameraYoffset, 0.0f);
  EXPECT_FLOAT_EQ(CreativeTopMenu::CameraZoffset, 0.0f);
  EXPECT_FLOAT_EQ(CreativeTopMenu::CameraFOV, 0.0f);
  EXPECT_FLOAT_EQ(menu().sliders_camera[2]->value, 0.0f);
  // Going back to 12 shows that the zeros shown for preset 2 were not written into preset 0.
  menu().SelectCameraPreset(0);
  EXPECT_FLOAT_EQ(CreativeTopMenu::CameraFOV, 12.0f);
  // The argument is the slider's index, not a preset: the preset selected is still 0, so
  // CameraFOV0 goes to 0.
  menu().ResetCamera(2);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("CameraFOV0", -1.0f), 0.0f);
  menu().sliders_player[2]->value = 11.0f;  // difficulty, whole numbers
  EXPECT_EQ(PlayerPrefs::GetInt("Difficulty0"), 11);
  EXPECT_EQ(DataGame::data->difficulty.Get(), 11);
}

TEST_F(Creative, SlidersReachTheSunAndTheCamera) {
  Boot();
  menu().sliders_background[0]->value = 2.5f;
  EXPECT_FLOAT_EQ(WeatherManager::Instance->sceneLight->intensity, 2.5f);
  menu().sliders_camera[2]->value = -8.0f;
  // Measured against standartFOV because that base depends on the screen's shape;
  // CreativeAppRefreshFOV adds the slider's value to it.
  EXPECT_FLOAT_EQ(CameraManager::Instance->cam_game->fieldOfView,
                  CameraManager::standartFOV - 8.0f);
  menu().ResetBackground(0);
  EXPECT_FLOAT_EQ(WeatherManager::Instance->sceneLight->intensity, 1.0f);
}

TEST_F(Creative, StoredCohortsLongerThanTheRowsSetOnlyTheRowsThereAre) {
  // Stored before Boot, because the menu reads it as it starts.
  PlayerPrefs::SetString("AB_values", "1111111111111111111111");
  Boot();
  ASSERT_EQ(menu().toggles_abs.size(), menu().obj_abs.size());
  EXPECT_TRUE(menu().toggles_abs[0]->isOn);
  EXPECT_TRUE(menu().obj_abs[0]->activeSelf());
  // Rows past the last cohort name have nothing to stand for and must stay hidden, even where the
  // stored string has a 1 for them.
  for (size_t i = ABTestLogic::AB_names.size(); i < menu().obj_abs.size(); ++i)
    EXPECT_FALSE(menu().obj_abs[i]->activeSelf()) << "row " << i << " has no cohort";
  // With every cohort switched on, the last name in the list is the current one.
  EXPECT_EQ(ABTestLogic::cur_ab, ABTestLogic::AB_names.back());
}

TEST_F(Creative, NormalBuildSwitchesTheMenuOff) {
  Application::SetCreativeBuild(false);
  Boot();
  GameObject* obj = SceneManager::GetActiveScene()->Find("CreativeMenu");
  ASSERT_NE(obj, nullptr);
  EXPECT_FALSE(obj->activeSelf());
  EXPECT_FALSE(CreativeTopMenu::IsCreativeActive);
  EXPECT_FALSE(PlayerPrefs::HasKey("AB_values"));
  for (int flag : DataUser::data->unlock_buttons)
    EXPECT_EQ(flag, 0);
}

TEST_F(Creative, TouchesOnTheOpenOverlayDoNotReachTheMachine) {
  Input::SetBackend(std::make_unique<ScriptedInput>());
  Boot();
  StartLevel();
  // 0.25 s, past the 0.15 s after which the level takes input, so that a missing drop is the
  // overlay's doing and not a closed gate's.
  Step(15);
  menu().MenuActivation();
  ASSERT_TRUE(menu().obj_menu_hud->activeSelf());
  auto& finger = *Input::GetBackend<ScriptedInput>();
  const size_t before = CoinsInstance::Instance->put.size();
  finger.Press({540.0f, 1100.0f});  // over the overlay's panel, above the machine
  // Long enough for a finger on the machine to drop more than one coin.
  Step(20);
  finger.Release();
  Step();
  EXPECT_EQ(CoinsInstance::Instance->put.size(), before);
}

TEST_F(Creative, ReloadingTheGameFromTheCohortsPlaysOn) {
  Input::SetBackend(std::make_unique<ScriptedInput>());
  Boot();
  menu().toggles_abs[0]->isOn = true;
  menu().ForseABs();
  EXPECT_EQ(PlayerPrefs::GetString("AB_values").substr(0, 1), "1");
  ASSERT_TRUE(SceneManager::loadPending());
  // Both waits are bounded, so a reload that hangs fails the assertion instead of blocking the
  // test. The first is for the scene, the second for its menu to be prepared.
  for (int i = 0; i < 60 && SceneManager::loadPending(); ++i)
    Step();
  ASSERT_FALSE(SceneManager::loadPending());
  for (int i = 0; i < 30 && !(WeatherManager::Instance && WeatherManager::Instance->picks > 0); ++i)
    Step();
  ASSERT_TRUE(WeatherManager::Instance && WeatherManager::Instance->picks > 0);
  // menu() now finds the new scene's object, so the toggle's state came from the stored string.
  EXPECT_TRUE(menu().toggles_abs[0]->isOn);
  EXPECT_TRUE(CreativeTopMenu::IsCreativeActive);

  StartLevel();
  Step(15);
  const size_t before = CoinsInstance::Instance->put.size();
  auto& finger = *Input::GetBackend<ScriptedInput>();
  finger.Press({540.0f, 700.0f});  // over the machine
  // One step of contact gives exactly one drop, as the next is due only after 0.15 s.
  Step();
  finger.Release();
  Step();
  EXPECT_EQ(CoinsInstance::Instance->put.size(), before + 1);
}

}  // namespace
