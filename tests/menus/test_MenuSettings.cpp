// The settings screen: the quality rule by graphics interface with the first-launch frame-rate
// check, haptics, the sliders' labels, the language lists and the privacy page.

#include "MenusFixture.h"
#include "menus/MenuSettings.h"
#include "platform/assets/SceneManager.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITestTools.h"
#include "save/DataSettings.h"
#include "view/CameraManager.h"

namespace {

// Drives the settings screen inside the booted game and reads the outcome from the stored
// settings, the labels and the engine's quality level. A test picks a graphics interface, lets
// simulated time pass with Step, and then calls the screen's handlers or waits for its timers.
// Step takes a number of frames and, if wanted, the length of a frame, so a slow device is
// imitated by longer frames. The screen and the stored data are singletons, reached through the
// helpers after the scene is loaded.
class Settings : public MenusFixture {
 protected:
  MenuSettings& menu() { return *MenuSettings::Instance; }
  DataSettings& stored() { return *DataSettings::data; }
  std::string QualityLabel() { return menu().text_quality->text; }
  std::string SliderLabel(size_t i) { return menu().text_sliders.at(i)->text; }
};

TEST_F(Settings, OpenGLES3StartsHighAndDropsAStepASecondWhileSlowThenStops) {
  BootAs(GraphicsDeviceType::OpenGLES3);
  EXPECT_EQ(stored().quality, 0);
  EXPECT_TRUE(menu().isCheckFPS);
  EXPECT_EQ(QualityLabel(), Localization::Get("QualityHigh"));
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);

  // 45 frames a second: the meter reads it from its half-second windows.
  Step(60, 1.0f / 45.0f);
  // 60 frames at 45 a second are 1.33 s, enough for the meter to have a reading but too early for
  // the first check. The 8 frames that follow bring the time to 1.51 s, just past it.
  EXPECT_NEAR(menu().m_lastFramerate, 45.0f, 1.0f);
  Step(8, 1.0f / 45.0f);  // the main menu asks for the check 1.5 s after it opens
  EXPECT_EQ(stored().quality, 1);
  EXPECT_EQ(QualityLabel(), Localization::Get("QualityNormal"));
  // High and Normal share engine level 0; only Low moves it to 1.
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);

  // 50 frames are 1.11 s, so exactly one of the checks a second apart falls into this step.
  Step(50, 1.0f / 45.0f);  // the next step comes by itself a second later
  EXPECT_EQ(stored().quality, 2);
  EXPECT_EQ(QualityLabel(), Localization::Get("QualityLow"));
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
  // Reaching Low does not end the check by itself: the step from 1 to 2 asks for one more run, and
  // that run stops it.
  EXPECT_TRUE(menu().isCheckFPS);

  Step(50, 1.0f / 45.0f);  // still slow at Low: the check ends there
  EXPECT_EQ(stored().quality, 2);
  EXPECT_FALSE(menu().isCheckFPS);
  // The flag alone would not show a timer that is still waiting, so the pending call is looked at
  // as well.
  EXPECT_FALSE(menu().IsInvoking("CheckFPS"));
}

TEST_F(Settings, AFastDeviceKeepsHighAndEndsTheCheck) {
  BootAs(GraphicsDeviceType::OpenGLES3);
  Step(40);  // 60 frames a second
  EXPECT_NEAR(menu().m_lastFramerate, 60.0f, 1.0f);
  // 40 frames are two thirds of a second, so the meter has its reading while the menu's own
  // request at 1.5 s is still to come. The check is therefore called by hand.
  menu().CheckFPS();
  EXPECT_EQ(stored().quality, 0);
  EXPECT_FALSE(menu().isCheckFPS);
}

TEST_F(Settings, MetalMayChooseAnyQualityAndTheCheckNeverLowersIt) {
  BootAs(GraphicsDeviceType::Metal);
  EXPECT_EQ(stored().quality, 0);
  // Two seconds at 20 frames a second would cost an OpenGLES3 device a step. Here the stored
  // quality must stay 0, and only the button may change it.
  Step(40, 1.0f / 20.0f);
  menu().CheckFPS();
  EXPECT_EQ(stored().quality, 0);
  EXPECT_TRUE(menu().isCheckFPS) << "the meter keeps running on Metal";
  menu().SelectQuality();
  EXPECT_EQ(stored().quality, 1);
}

// Adds the graphics interface as a test parameter to the same fixture, so the body below runs once
// for each listed device with the helpers of Settings at hand.
class OtherDevice : public Settings, public ::testing::WithParamInterface<GraphicsDeviceType> {};

TEST_P(OtherDevice, StaysLowWithTheShortCameraDistanceUntilTheMenuOpens) {
  // The interface is set before the scene loads, so that the screen already finds it when it
  // starts. Loading by hand instead of through BootAs lets the test look at the state after a
  // single frame.
  SystemInfo::SetGraphicsDeviceType(GetParam());
  ASSERT_TRUE(SceneManager::LoadBuildList());
  ASSERT_TRUE(SceneManager::LoadScene(1));
  Step();  // before the rooms answer and the menu opens
  EXPECT_EQ(stored().quality, 2);
  EXPECT_FALSE(menu().isCheckFPS);
  EXPECT_EQ(QualityLabel(), Localization::Get("QualityLow"));
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
  EXPECT_FLOAT_EQ(CameraManager::Instance->cam_game->farClipPlane, 220.0f);

  Step(30);  // the menu opens and takes the long distance back
  EXPECT_FLOAT_EQ(CameraManager::Instance->cam_game->farClipPlane, 2048.0f);
  // On these devices the step after 2 is 2 again, so neither the button nor the frame-rate check
  // may move the stored value.
  menu().SelectQuality();
  EXPECT_EQ(stored().quality, 2);
  EXPECT_EQ(QualityLabel(), Localization::Get("QualityLow"));
  menu().CheckFPS();
  EXPECT_EQ(stored().quality, 2);
}

INSTANTIATE_TEST_SUITE_P(Devices, OtherDevice,
                         ::testing::Values(GraphicsDeviceType::OpenGLES2,
                                           GraphicsDeviceType::Vulkan, GraphicsDeviceType::Null),
                         [](const ::testing::TestParamInfo<GraphicsDeviceType>& device) {
                           // GoogleTest appends this name to the test's own, so it must be unique
                           // among the devices and hold only letters, digits and underscores.
                           return std::string(SystemInfo::GraphicsDeviceName(device.param));
                         });

TEST_F(Settings, TheQualityButtonCyclesHighNormalLowHigh) {
  BootAs(GraphicsDeviceType::OpenGLES3);
  // The start is 0, so three presses visit 1 and 2 and then wrap to 0. The label's colour is taken
  // from the list by the same number.
  for (int expected : {1, 2, 0}) {
    menu().SelectQuality();
    EXPECT_EQ(stored().quality, expected);
    EXPECT_EQ(menu().text_quality->color, menu().colors.at(static_cast<size_t>(expected)));
  }
}

TEST_F(Settings, ADamagedQualityFallsBackToLowWithAWarning) {
  BootAs(GraphicsDeviceType::OpenGLES3);
  // The warning is expected here, so problems are allowed before UpdateSettings logs it.
  AllowProblems();
  stored().quality = 7;
  menu().UpdateSettings();
  // The repair must reach the stored value and not just the label, since the quality also serves
  // as an index into the colours.
  EXPECT_EQ(stored().quality, 2);
  EXPECT_NE(log.Problems().find("quality 7"), std::string::npos);
}

TEST_F(Settings, TurningHapticsOnPlaysASuccessPulseAndOffDoesNot) {
  Boot();
  stored().haptic = false;
  menu().UpdateSettings();
  menu().SelectVibration();
  EXPECT_TRUE(stored().haptic);
  EXPECT_TRUE(Haptics::enabled());
  EXPECT_EQ(Haptics::playedCount(HapticType::Success), 1);
  EXPECT_EQ(menu().text_haptic->text, Localization::Get("On"));

  menu().SelectVibration();
  EXPECT_FALSE(stored().haptic);
  EXPECT_FALSE(Haptics::enabled());
  // The count adds up over the test, so a total still at 1 means that switching off played
  // nothing.
  EXPECT_EQ(Haptics::playedCount(HapticType::Success), 1);
  EXPECT_EQ(menu().text_haptic->text, Localization::Get("Off"));
}

TEST_F(Settings, SlidersShowTheirValuesWithTwoDecimalsAndStoreWhatThePlayerSets) {
  Boot();
  // The indexes used below are fixed: 0 is the sound volume, 1 the ambient volume and 2 the
  // sensitivity.
  ASSERT_EQ(menu().sliders.size(), 3u);
  stored().volume_sound = 0.5f;
  stored().volume_ambient = 0.0f;
  stored().sensitivity = 1.0f;
  menu().UpdateSettings();
  EXPECT_EQ(SliderLabel(0), "0.50");
  EXPECT_EQ(SliderLabel(1), "0.00");
  EXPECT_EQ(SliderLabel(2), "1.00");

  // Moving a slider calls its handler through the screen's bindings.
  menu().sliders[0]->value = 0.25f;
  // The sensitivity goes beyond 1, so this value must arrive without being cut to 1.
  menu().sliders[2]->value = 1.25f;
  EXPECT_FLOAT_EQ(stored().volume_sound, 0.25f);
  EXPECT_EQ(SliderLabel(0), "0.25");
  EXPECT_FLOAT_EQ(stored().sensitivity, 1.25f);
  EXPECT_EQ(SliderLabel(2), "1.25");
}

TEST(SettingsLanguages, EntriesAndCodesOfBothLists) {
  struct Case {
    const char* code;
    bool china;
    int entry;
  };
  // Codes are matched whole: pt is entry 5, but pt-BR is not found and falls back to entry 0. In
  // the Chinese list entry 0 is zh-CN, so an unknown fr lands there.
  for (const Case& c : {Case{"pt", false, 5}, Case{"pt-BR", false, 0}, Case{"en", false, 0},
                        Case{"zh-TW", false, 11}, Case{"zh-CN", true, 0}, Case{"en", true, 2},
                        Case{"fr", true, 0}, Case{"", false, 0}}) {
    EXPECT_EQ(MenuSettings::LanguageEntry(c.code, c.china), c.entry) << c.code << " " << c.china;
  }
  EXPECT_EQ(MenuSettings::LanguageCode(5, false), "pt");
  // The long list has 12 entries, so 12 is one past its end and gives English, as -1 does. The
  // Chinese list has three, so 3 gives zh-CN.
  EXPECT_EQ(MenuSettings::LanguageCode(12, false), "en");
  EXPECT_EQ(MenuSettings::LanguageCode(-1, false), "en");
  EXPECT_EQ(MenuSettings::LanguageCode(1, true), "zh-TW");
  EXPECT_EQ(MenuSettings::LanguageCode(3, true), "zh-CN");
}

TEST_F(Settings, TheListStartsAtTheDeviceLanguageAndAChoiceChangesTheTexts) {
  // The language is set before Boot because the list takes its starting entry from it.
  Localization::SetLanguage("pt");
  Boot();
  const Dropdown& list = *menu().dropdown_language;
  EXPECT_EQ(list.value.get(), 5);
  EXPECT_EQ(list.options.size(), 12u);
  EXPECT_EQ(menu().lang_code, "pt");
  EXPECT_FALSE(menu().dropdown_language_ch->gameObject()->activeSelf());

  menu().dropdown_language->value = 2;  // the player picks Deutsch
  EXPECT_EQ(Localization::currentLanguage(), "de");
  // The expected text is asked for in German by name, so the comparison does not lean on the
  // current language that the choice has just changed.
  EXPECT_EQ(QualityLabel(), Localization::Get("QualityLow", "de"));
}

TEST_F(Settings, PrivacyOpensThePageWhereConsentRulesDoNotApply) {
  Boot();
  Step(120);  // past the menu's show
  ASSERT_TRUE(UITestTools::Click("UI/MenuMain/Settings"));
  Step(30);
  ASSERT_TRUE(UITestTools::Click("UI/Settings/Panel/Privacy"));
  EXPECT_EQ(OpenUrl::openedCount(), 1) << "the shipped facade answers at once";
  EXPECT_EQ(OpenUrl::lastOpened(), menu().privacy_url);

  SandboxStore::SetActive(true);
  menu().SelectGDPR();
  // With the sandbox store active the answer is given a moment to arrive, unlike the shipped
  // facade's.
  Step(2);
  EXPECT_EQ(OpenUrl::openedCount(), 2);
}

TEST(OpenUrlTest, OnlyWebAddressesAreOpened) {
  LogCapture log{true};
  // An address needs http or https at its very start and a host after the slashes, and may hold no
  // space or line break.
  struct Case {
    const char* url;
    bool web;
  };
  for (const Case& c :
       {Case{"https://quorbel.example/privacy", true}, Case{"http://a.b", true},
        Case{"https://", false}, Case{"https:///etc", false}, Case{"file:///etc/passwd", false},
        Case{"--help https://a.b", false}, Case{"https://a.b/x y", false},
        Case{"https://a.b/\n", false}, Case{"javascript:alert(1)", false}, Case{"", false}}) {
    EXPECT_EQ(OpenUrl::IsWebAddress(c.url), c.web) << c.url;
  }
  // The record is shared by the whole test program, so it is cleared before counting.
  OpenUrl::ResetRecord();
  EXPECT_FALSE(OpenUrl::Open("file:///etc/passwd"));
  EXPECT_EQ(OpenUrl::openedCount(), 0);
  EXPECT_NE(log.Problems().find("not a web address"), std::string::npos);
}

}  // namespace
