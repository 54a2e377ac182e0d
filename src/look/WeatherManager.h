#pragma once
// Weather presets. For now it counts the picks; skies, light and fog come with the look issue.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class WeatherManager : public Behaviour {
 public:
  static inline Ref<WeatherManager> Instance;
  int picks = 0;

  void Awake() override;
  void RandomWeather();
};
