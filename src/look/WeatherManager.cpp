/*
 * Switches the room between weather presets and passes their colours on to the renderer.
 * SetWeather starts the preset's animation, swaps the cubes and reopens a short window in which
 * Update copies the animated colours to the ambient light every frame. RandomWeather goes through
 * SetWeather, while the green background changes only sky and fog. isUpdate and timer control the
 * window; once it closes, later colour changes need a direct call to UpdateColors.
 */
#include "look/WeatherManager.h"

#include "core/StaticData.h"
#include "creative/CreativeTopMenu.h"
#include "platform/base/Debug.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shader.h"
#include "platform/scene/Random.h"
#include "platform/scene/Time.h"

PT_REGISTER_COMPONENT(WeatherManager, Behaviour);

namespace {

// The mean colour along the horizon of the four side faces: what the far room fades into.
Color HorizonColor(const Cubemap& cube) {
  // An empty cube keeps the current fog colour; going on would divide by zero in the scale below.
  if (cube.size <= 0) return RenderSettings::fogColor;
  const int row = cube.size / 2;
  float sum[3] = {0, 0, 0};
  // In the usual cube map order faces 2 and 3 are top and bottom, which hold no horizon.
  for (int face : {0, 1, 4, 5}) {
    // Texels are four bytes wide. Only the first three are summed, and the result's alpha is fixed
    // at 1.
    const uint8_t* px = cube.faces[face].data() + static_cast<size_t>(row * cube.size) * 4;
    for (int x = 0; x < cube.size; ++x, px += 4) {
      for (int c = 0; c < 3; ++c)
        sum[c] += px[c];
    }
  }
  // Turns the byte sums into a 0 to 1 mean. With size 2, eight texels are summed; if all have 255
  // in a channel, 2040 / (255 * 4 * 2) gives 1.
  const float scale = 1.0f / (255.0f * 4.0f * static_cast<float>(cube.size));
  return {sum[0] * scale, sum[1] * scale, sum[2] * scale, 1};
}

}  // namespace

void WeatherManager::Reflect(TypeInfo<WeatherManager>& t) {
  t.Field("skyColor", &WeatherManager::skyColor)
      .Field("equatorColor", &WeatherManager::equatorColor)
      .Field("groundColor", &WeatherManager::groundColor)
      .Field("sky_boxes", &WeatherManager::sky_boxes)
      .Field("ShadowResolution", &WeatherManager::ShadowResolution)
      .Method("RandomWeather", &WeatherManager::RandomWeather)
      .Method("UpdateColors", &WeatherManager::UpdateColors)
      .Method("CreativeAppUpdateLightPower", &WeatherManager::CreativeAppUpdateLightPower)
      .Method("CreativeAppSetGreenBackground", &WeatherManager::CreativeAppSetGreenBackground);
}

void WeatherManager::Awake() {
  Instance = this;
  anim = GetComponent<Animator>();
  sceneLight = GetComponentInChildren<Light>(true);
  if (!anim) Debug::LogWarning("WeatherManager: no Animator on ", gameObject()->name);
  if (!sceneLight) Debug::LogWarning("WeatherManager: no Light under ", gameObject()->name);
  isUpdate = true;
  if (Light* light = sceneLight.get()) light->shadowCustomResolution = ShadowResolution;
}

void WeatherManager::Update() {
  if (!isUpdate) return;
  timer += Time::deltaTime;
  // Colours are copied before the time test, so the frame that closes the window still delivers
  // its values.
  UpdateColors();
  if (timer > StaticData::WeatherUpdateOff) isUpdate = false;
}

void WeatherManager::RandomWeather() {
  ++picks;
  SetWeather(static_cast<Weather>(Random::Range(0, static_cast<int>(kWeatherNames.size()))));
}

void WeatherManager::SetWeather(Weather weather_id) {
  const int id = static_cast<int>(weather_id);
  // An enum class can hold a number outside its named values, and id indexes kWeatherNames below.
  if (id < 0 || id >= static_cast<int>(kWeatherNames.size())) {
    Debug::LogWarning("WeatherManager: no weather ", id);
    return;
  }
  Debug::Log("Weather: ", kWeatherNames[static_cast<size_t>(id)]);
  if (Animator* animator = anim.get()) {
    animator->enabled = true;
    animator->Play(kWeatherNames[static_cast<size_t>(id)], 0, 0.0f);
  }
  // Without a cube the old sky, fog and reflections stay, but the animation and the ambient
  // colours still change.
  if (std::shared_ptr<Cubemap> cube = SkyBox(id)) {
    SetSkyAndFog(cube);
    RenderSettings::customReflection = cube;
    Shader::SetGlobalTexture("_ReflCube", cube);
  }
  // Starts the window afresh, also when an earlier one is still open.
  isUpdate = true;
  timer = 0;
}

void WeatherManager::UpdateColors() {
  RenderSettings::ambientSkyColor = skyColor;
  RenderSettings::ambientEquatorColor = equatorColor;
  RenderSettings::ambientGroundColor = groundColor;
}

void WeatherManager::CreativeAppUpdateLightPower() {
  if (Light* light = sceneLight.get()) light->intensity = CreativeTopMenu::LightPower;
}

void WeatherManager::CreativeAppSetGreenBackground() {
  // Reflections and ambient colours keep the values of the last preset.
  if (std::shared_ptr<Cubemap> cube = SkyBox(kGreenBackground)) SetSkyAndFog(cube);
}

// Only the upper bound is tested: the callers pass either an id that SetWeather has checked or the
// constant kGreenBackground.
std::shared_ptr<Cubemap> WeatherManager::SkyBox(int index) const {
  if (index < static_cast<int>(sky_boxes.size()) && sky_boxes[static_cast<size_t>(index)])
    return sky_boxes[static_cast<size_t>(index)].asset;
  Debug::LogWarning("WeatherManager: sky_boxes has no cube at ", index, "; the sky stays");
  return nullptr;
}

// The cube must not be null, as it is dereferenced for the horizon colour; both callers test it
// first.
void WeatherManager::SetSkyAndFog(const std::shared_ptr<Cubemap>& cube) {
  Shader::SetGlobalTexture("_Skybox", cube);
  Shader::SetGlobalTexture("_FogCube", cube);
  RenderSettings::fogColor = HorizonColor(*cube);
}
