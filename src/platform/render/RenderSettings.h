#pragma once
// Scene-wide lighting: the three-colour ambient gradient (sky above, equator at the horizon,
// ground below, blended by the surface normal), fog, and the reflection cube for shiny
// surfaces when the "_ReflCube" global is not set.
//
// Fog is linear between the "_FogStart" and "_FogEnd" globals (fogStartDistance and
// fogEndDistance when those are not set); its colour comes from the "_FogCube" global in
// the view direction, else fogColor.

#include <memory>

#include "platform/base/Math.h"
#include "platform/render/Texture.h"

class RenderSettings {
 public:
  // Defaults: a soft blue-grey sky, grey horizon, warm dark ground; fog off, 100 to 256.
  static Color ambientSkyColor;
  static Color ambientEquatorColor;
  static Color ambientGroundColor;
  static float ambientIntensity;

  static bool fog;
  static Color fogColor;
  static float fogStartDistance;
  static float fogEndDistance;

  static std::shared_ptr<Cubemap> customReflection;

  // Back to the defaults.
  static void Reset();
};
