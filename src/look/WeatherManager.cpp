#include "look/WeatherManager.h"

#include "platform/reflect/TypeRegistry.h"

void WeatherManager::Awake() {
  Instance = this;
}

void WeatherManager::RandomWeather() {
  ++picks;
}

PT_REGISTER_COMPONENT(WeatherManager, Behaviour);
