/*
 * Holds the scene-wide lighting values and restores them on Reset. The colour and fog distance
 * constants feed both the initial values and Reset, so startup and a reset scene agree.
 */
#include "platform/render/RenderSettings.h"

namespace {
constexpr Color kSky{0.55f, 0.6f, 0.7f, 1};
constexpr Color kEquator{0.4f, 0.4f, 0.42f, 1};
constexpr Color kGround{0.2f, 0.18f, 0.16f, 1};
constexpr Color kFog{0.5f, 0.5f, 0.5f, 1};
constexpr float kFogStart = 100.0f;
constexpr float kFogEnd = 256.0f;
}  // namespace

Color RenderSettings::ambientSkyColor = kSky;
Color RenderSettings::ambientEquatorColor = kEquator;
Color RenderSettings::ambientGroundColor = kGround;
float RenderSettings::ambientIntensity = 1.0f;
bool RenderSettings::fog = false;
Color RenderSettings::fogColor = kFog;
float RenderSettings::fogStartDistance = kFogStart;
float RenderSettings::fogEndDistance = kFogEnd;
std::shared_ptr<Cubemap> RenderSettings::customReflection;

void RenderSettings::Reset() {
  ambientSkyColor = kSky;
  ambientEquatorColor = kEquator;
  ambientGroundColor = kGround;
  // Intensity and the fog switch have no shared constant; keep these literals equal to the
  // initialisers above.
  ambientIntensity = 1.0f;
  fog = false;
  fogColor = kFog;
  fogStartDistance = kFogStart;
  fogEndDistance = kFogEnd;
  // Releases this reference; the cube lives on if something else shares it.
  customReflection = nullptr;
}
