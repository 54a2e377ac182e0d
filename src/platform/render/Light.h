#pragma once
// A directional light: the sun. The renderer lights the scene with the first enabled light
// (in the order lights were enabled); at quality 0 a light with shadows casts soft shadows
// from a shadow map fitted around the camera's view.
//   { "type": "Light", "color": "#FFF4E0", "intensity": 1.1, "shadows": "Soft",
//     "shadowResolution": 2048 }

#include <vector>

#include "platform/base/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"

enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

class Light : public Behaviour {
 public:
  Color color{1, 1, 1, 1};
  float intensity = 1.0f;
  LightShadows shadows = LightShadows::Soft;
  // 0..1: how dark shadowed surfaces get (1 leaves them to the ambient light alone).
  float shadowStrength = 0.8f;
  // Shadow map size in texels; -1 takes QualitySettings::shadowResolution.
  int shadowCustomResolution = -1;
  // Shadow-map texels the lookup moves along the surface normal, against acne.
  float shadowNormalBias = 1.0f;

  // Towards the light, in world space (the light shines along its +Z).
  Vector3 directionToLight() const;
  // shadowCustomResolution when set, else the quality's, within 256..4096.
  int shadowMapResolution() const;

  // The light the renderer uses, or null.
  static Light* sun();

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeInfo<Light>& t);
};
