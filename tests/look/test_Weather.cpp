// Weather and lighting: the preset draw, what a preset change writes (shader globals, the
// custom reflection, the animation state), the short ambient copy after a change, the
// creative light power and green background, the fog set-up and the spinner.

#include <glm/geometric.hpp>

#include "creative/CreativeTopMenu.h"
#include "look/Rotate.h"
#include "look/ShaderManager.h"
#include "look/WeatherManager.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Random.h"
#include "platform/scene/Transform.h"
#include "support/EngineFixture.h"

namespace {

using Weather = WeatherManager::Weather;

// The game's weather set-up: its cubes, controller and clips, a sun under the manager.
constexpr const char* kScene = R"({ "objects": [
  { "name": "ShaderManager", "components": [ { "type": "ShaderManager" } ] },
  { "name": "WeatherManager",
    "components": [
      { "type": "WeatherManager", "ShadowResolution": 1024,
        "sky_boxes": [ "Weather/clear", "Weather/clouds", "Weather/day", "Weather/morning",
                       "Weather/pink", "Weather/sunset", "Weather/green" ] },
      { "type": "Animator", "controller": "Weather/weather" } ],
    "children": [ { "name": "Sun", "components": [ { "type": "Light", "intensity": 1 } ] } ] } ] })";

// Compares red, green and blue as a distance and ignores alpha. The small tolerance absorbs
// rounding from the animation.
bool Near(const Color& a, const Color& b) {
  return glm::distance(Vector3(a.r, a.g, a.b), Vector3(b.r, b.g, b.b)) < 1e-4f;
}

// Loads the weather scene for each test and reads the results back from the shader globals and
// RenderSettings. Both are static and outlive a scene, so they are reset before and after every
// test to keep one test's sky or fog out of the next.
class WeatherTest : public EngineFixture {
 protected:
  WeatherTest() {
    // The resets come before LoadScene because the managers write their start-up values as they
    // wake, and a later reset would wipe them.
    Shader::ResetGlobals();
    RenderSettings::Reset();
    // Switched on before loading so that the ShaderManager test can see it being switched off.
    Shader::EnableKeyword("EDITOR_MODE");
    LoadScene(kScene);
    manager = WeatherManager::Instance.get();
  }
  ~WeatherTest() override {
    Shader::ResetGlobals();
    RenderSettings::Reset();
  }

  Cubemap* Sky(int index) const { return manager->sky_boxes[static_cast<size_t>(index)].get(); }
  // Finds the preset by looking for the cube now set as the sky, since the index of a cube is also
  // the index of its preset. Gives -1 if the sky is none of the manager's cubes.
  int SkyIndexInUse() const {
    for (int i = 0; i < static_cast<int>(manager->sky_boxes.size()); ++i) {
      if (Shader::GetGlobalCubemap("_Skybox") == Sky(i)) return i;
    }
    return -1;
  }

  WeatherManager* manager = nullptr;
};

// The manager finds the light among its children and the animator on its own object, and passes
// its ShadowResolution of 1024 on to the light.
TEST_F(WeatherTest, WakingTakesTheSunAndAnimatorAndStartsTheAmbientCopy) {
  ASSERT_NE(manager, nullptr);
  ASSERT_NE(manager->sceneLight.get(), nullptr);
  EXPECT_EQ(manager->sceneLight->gameObject()->name, "Sun");
  EXPECT_EQ(manager->sceneLight->shadowCustomResolution, 1024);
  EXPECT_NE(manager->anim.get(), nullptr);
  EXPECT_TRUE(manager->isUpdate);
  ASSERT_EQ(manager->sky_boxes.size(), 7u);
}

TEST_F(WeatherTest, RandomWeatherDrawsEachOfTheSixPresetsAndNeverTheGreen) {
  // A fixed seed makes the same draws come out on every run.
  Random::InitState(7);
  // Seven slots, one more than the presets, so that a draw of the green cube would be counted and
  // not written past the end.
  int drawn[7] = {};
  for (int i = 0; i < 600; ++i) {
    manager->RandomWeather();
    const int sky = SkyIndexInUse();
    // Has to stop the test here, because -1 would index outside the array on the next line.
    ASSERT_GE(sky, 0);
    ++drawn[sky];
    EXPECT_EQ(manager->anim->GetCurrentStateName(0),
              WeatherManager::kWeatherNames[static_cast<size_t>(sky)]);
  }
  for (int preset = 0; preset < 6; ++preset) {
    // An even draw gives about 100 of the 600 to each preset, so 60 leaves wide room for chance
    // but still catches a preset that is rarely drawn.
    EXPECT_GT(drawn[preset], 60) << WeatherManager::kWeatherNames[static_cast<size_t>(preset)];
  }
  EXPECT_EQ(drawn[WeatherManager::kGreenBackground], 0);
}

TEST_F(WeatherTest, SetWeatherWritesTheCubesAndPlaysThePresetFromItsStart) {
  for (int preset = 0; preset < 6; ++preset) {
    SCOPED_TRACE(WeatherManager::kWeatherNames[static_cast<size_t>(preset)]);
    // Switched off and left for three frames, so the checks below can tell that SetWeather turns
    // the animator on again and restarts the state.
    manager->anim->enabled = false;
    Step(3);
    manager->SetWeather(static_cast<Weather>(preset));
    EXPECT_TRUE(manager->anim->enabled);
    EXPECT_EQ(manager->anim->GetCurrentStateName(0),
              WeatherManager::kWeatherNames[static_cast<size_t>(preset)]);
    // Exactly 0 only because no frame has passed since the call.
    EXPECT_FLOAT_EQ(manager->anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    EXPECT_EQ(Shader::GetGlobalCubemap("_Skybox"), Sky(preset));
    EXPECT_EQ(Shader::GetGlobalCubemap("_FogCube"), Sky(preset));
    EXPECT_EQ(Shader::GetGlobalCubemap("_ReflCube"), Sky(preset));
    EXPECT_EQ(RenderSettings::customReflection.get(), Sky(preset));
    EXPECT_TRUE(manager->isUpdate);
    EXPECT_EQ(manager->timer, 0);
  }
}

TEST_F(WeatherTest, AmbientFollowsTheAnimationForATenthOfASecondThenStays) {
  // At 0.03 s a frame this is 0.3 s, well past the tenth of a second, so the copy begun at waking
  // is over before the sky is recorded.
  Step(10, 0.03f);
  ASSERT_FALSE(manager->isUpdate) << "the start-up copy is over";
  const Color clearSky = RenderSettings::ambientSkyColor;

  manager->SetWeather(Weather::sunset);
  Step(1, 0.03f);
  // The state's clip has written the preset's gradient, and the copy has taken it.
  EXPECT_FALSE(Near(manager->skyColor, clearSky));
  // The third frame after the change stands at 0.09 s, still inside the tenth of a second; the
  // fourth reaches 0.12 s and ends the copy.
  Step(2, 0.03f);
  EXPECT_TRUE(manager->isUpdate);
  EXPECT_TRUE(Near(RenderSettings::ambientSkyColor, manager->skyColor));
  EXPECT_TRUE(Near(RenderSettings::ambientEquatorColor, manager->equatorColor));
  EXPECT_TRUE(Near(RenderSettings::ambientGroundColor, manager->groundColor));
  Step(1, 0.03f);
  EXPECT_FALSE(manager->isUpdate) << "0.12 s after the change";
  const Color sunsetSky = RenderSettings::ambientSkyColor;

  // The animator must be off, or its clip would write over the colour set next. If the copy were
  // still running, that colour would reach the ambient sky.
  manager->anim->enabled = false;
  manager->skyColor = {1, 0, 1, 1};
  Step(5, 0.03f);
  EXPECT_TRUE(Near(RenderSettings::ambientSkyColor, sunsetSky)) << "the copy has stopped";
}

TEST_F(WeatherTest, TheGreenBackgroundReplacesSkyAndFogUntilTheNextPreset) {
  manager->SetWeather(Weather::pink);
  manager->CreativeAppSetGreenBackground();
  EXPECT_EQ(Shader::GetGlobalCubemap("_Skybox"), Sky(WeatherManager::kGreenBackground));
  EXPECT_EQ(Shader::GetGlobalCubemap("_FogCube"), Sky(WeatherManager::kGreenBackground));
  // Cube 4 is pink, the preset chosen above. The green replaces only the sky and the fog cube.
  EXPECT_EQ(Shader::GetGlobalCubemap("_ReflCube"), Sky(4)) << "reflections keep the preset";
  EXPECT_EQ(RenderSettings::customReflection.get(), Sky(4));

  // Any preset will do here, since each one writes the sky, fog and reflection cubes together.
  manager->RandomWeather();
  const int sky = SkyIndexInUse();
  EXPECT_GE(sky, 0);
  EXPECT_LT(sky, 6);
  EXPECT_EQ(Shader::GetGlobalCubemap("_FogCube"), Sky(sky));
  EXPECT_EQ(Shader::GetGlobalCubemap("_ReflCube"), Sky(sky));
}

TEST_F(WeatherTest, TheCreativeLightPowerSetsTheSunsIntensity) {
  CreativeTopMenu::LightPower = 0.35f;
  manager->CreativeAppUpdateLightPower();
  // LightPower is static, so it goes back to 1 before the checks and cannot reach other tests.
  CreativeTopMenu::LightPower = 1.0f;
  EXPECT_FLOAT_EQ(manager->sceneLight->intensity, 0.35f);
  manager->SetWeather(Weather::clouds);
  // Gives the preset's clip time to run, since a clip that animated the intensity would overwrite
  // the 0.35 only then.
  Step(3);
  EXPECT_FLOAT_EQ(manager->sceneLight->intensity, 0.35f) << "presets leave the intensity alone";
}

TEST_F(WeatherTest, ShaderManagerSetsTheFogAndLeavesTheAuthoringView) {
  ASSERT_NE(ShaderManager::Instance.get(), nullptr);
  EXPECT_EQ(Shader::GetGlobalFloat("_FogStart"), 100);
  EXPECT_EQ(Shader::GetGlobalFloat("_FogEnd"), 256);
  EXPECT_FALSE(Shader::IsKeywordEnabled("EDITOR_MODE"));
  EXPECT_TRUE(RenderSettings::fog);
  // Moves only the far end of the fog, from 256 to 180; the start stays at 100.
  ShaderManager::Instance->SetFog(180);
  EXPECT_EQ(Shader::GetGlobalFloat("_FogStart"), 100);
  EXPECT_EQ(Shader::GetGlobalFloat("_FogEnd"), 180);
}

TEST_F(WeatherTest, AMissingSetUpIsReportedAndChangesNothing) {
  // Has to come before the scene is loaded, because the first warnings are logged while the
  // manager wakes.
  AllowProblems();
  LoadScene(R"({ "objects": [ { "name": "Bare", "components": [
    { "type": "WeatherManager", "sky_boxes": [ "Weather/clear" ] } ] } ] })");
  // Read again because the pointer taken in the constructor belongs to the first scene's manager.
  manager = WeatherManager::Instance.get();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no Animator on Bare")) << log.Problems();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no Light under Bare"));
  manager->SetWeather(Weather::clear);
  EXPECT_EQ(Shader::GetGlobalCubemap("_Skybox"), Sky(0));
  // The list has a cube at 0 only. Day asks for 2 and the green background for 6, so both are
  // reported and the sky from the first call remains.
  manager->SetWeather(Weather::day);
  manager->CreativeAppSetGreenBackground();
  manager->CreativeAppUpdateLightPower();
  EXPECT_EQ(Shader::GetGlobalCubemap("_Skybox"), Sky(0)) << "the sky stays";
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no cube at 2"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no cube at 6"));
  // The value 6 is a valid place for the green cube but not a weather, so it is refused with a
  // message of its own.
  manager->SetWeather(static_cast<Weather>(6));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no weather 6"));
}

TEST_F(WeatherTest, RotateTurnsByItsAnglesTimesSpeedAboutItsOwnAxes) {
  GameObject* obj = GameObject::Create("Spinner");
  // Tilted so that the object's own z axis no longer matches the world's; turning about the wrong
  // one would then give a different rotation.
  const Quaternion start = Math::Euler({90, 0, 0});
  obj->transform()->SetRotation(start);
  auto* spin = obj->AddComponent<Rotate>();
  spin->eulerAngles = {0, 0, 30};
  spin->speed = 2;
  Step(10, 0.05f);
  // Ten frames of 0.05 s are half a second, and 30 degrees times speed 2 times 0.5 is 30 degrees.
  // Multiplying on the right applies the turn about the object's own axes.
  const Quaternion expected = start * Math::Euler({0, 0, 30});
  // The absolute value is needed because a quaternion and its negative are the same rotation.
  EXPECT_NEAR(std::abs(glm::dot(obj->transform()->rotation(), expected)), 1.0f, 1e-4f);
}

}  // namespace
