#pragma once
// Lights and frames the room with one of six weather presets: a sky cube for the sky, fog and
// reflections, and an ambient gradient that the preset's animation state writes into
// skyColor, equatorColor and groundColor. After each change those colours are copied into
// the scene's ambient light for a moment, long enough for the animation to have set them.

#include <array>
#include <memory>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/assets/AssetRef.h"
#include "platform/base/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/Light.h"
#include "platform/render/Texture.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class WeatherManager : public Behaviour {
 public:
  // Also the animation state names.
  enum class Weather { clear = 0, clouds = 1, day = 2, morning = 3, pink = 4, sunset = 5 };
  static constexpr std::array<const char*, 6> kWeatherNames = {"clear",   "clouds", "day",
                                                               "morning", "pink",   "sunset"};
  // The entry of sky_boxes after the six presets: a flat green for creative footage.
  static constexpr int kGreenBackground = 6;

  static inline Ref<WeatherManager> Instance;

  Ref<Light> sceneLight;
  Ref<Animator> anim;
  Color skyColor{0.55f, 0.65f, 0.8f, 1};
  Color equatorColor{0.5f, 0.5f, 0.5f, 1};
  Color groundColor{0.3f, 0.27f, 0.25f, 1};
  std::vector<AssetRef<Cubemap>> sky_boxes;
  float timer = 0;
  bool isUpdate = false;
  int ShadowResolution = 2048;
  // RandomWeather calls so far: start-up tests and benchmarks wait for the first one, which
  // comes when the menu is prepared.
  int picks = 0;

  void Awake() override;
  void Update() override;

  void RandomWeather();
  void SetWeather(Weather weather_id);
  void UpdateColors();
  void CreativeAppUpdateLightPower();
  void CreativeAppSetGreenBackground();

  static void Reflect(TypeInfo<WeatherManager>& t);

 private:
  // Entry `index` of sky_boxes, or null with a warning.
  std::shared_ptr<Cubemap> SkyBox(int index) const;
  // Sky and fog cubes; the flat fog colour (used without the full shader path) follows.
  static void SetSkyAndFog(const std::shared_ptr<Cubemap>& cube);
};
