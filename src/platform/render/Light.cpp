/*
 * Keeps a process-wide list of enabled lights and picks the one that lights the scene. OnEnable
 * appends a light and OnDisable removes it, so sun() returns the light enabled earliest among
 * those still active, and a light that is switched off and on again goes to the back.
 */
#include "platform/render/Light.h"

#include <algorithm>

#include "platform/render/QualitySettings.h"
#include "platform/scene/GameObject.h"

PT_REGISTER_COMPONENT(Light, Behaviour);

[[maybe_unused]] static const bool kShadowNames = [] {
  TypeRegistry::RegisterEnum<LightShadows>({{"None", 0}, {"Hard", 1}, {"Soft", 2}});
  return true;
}();

namespace {
std::vector<Ref<Light>>& Enabled() {
  // Allocated once and never freed, so the list outlives static objects torn down at exit.
  static std::vector<Ref<Light>>& lights = *new std::vector<Ref<Light>>();
  return lights;
}
}  // namespace

void Light::Reflect(TypeInfo<Light>& t) {
  t.Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("shadows", &Light::shadows)
      .Field("shadowStrength", &Light::shadowStrength)
      .Field("shadowResolution", &Light::shadowCustomResolution)
      .Field("shadowNormalBias", &Light::shadowNormalBias);
}

Vector3 Light::directionToLight() const {
  return -transform()->forward();
}

int Light::shadowMapResolution() const {
  const int wanted =
      shadowCustomResolution > 0 ? shadowCustomResolution : QualitySettings::shadowResolution;
  // With no custom size the quality's applies; 100 becomes 256 and 8192 becomes 4096.
  return std::clamp(wanted, 256, 4096);
}

Light* Light::sun() {
  for (const Ref<Light>& ref : Enabled()) {
    if (ref && ref->isActiveAndEnabled()) return ref.get();
  }
  return nullptr;
}

void Light::OnEnable() {
  Enabled().push_back(this);
}

void Light::OnDisable() {
  auto& list = Enabled();
  // References that have gone empty are dropped in the same sweep.
  std::erase_if(list, [this](const Ref<Light>& ref) { return ref.get() == this || !ref; });
}
