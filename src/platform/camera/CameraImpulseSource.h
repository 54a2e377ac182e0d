#pragma once
// A source of camera shakes. GenerateImpulse starts a short shake that swings at `frequency`
// and dies out over `duration` seconds from `amplitude` world units; a new impulse replaces
// the one still running. Every CameraBrain adds the shakes of all enabled sources to its
// camera, across the view (camera x and y), on top of the live virtual camera.
//   { "type": "CameraImpulseSource", "amplitude": 0.6, "frequency": 14, "duration": 0.35 }

#include "platform/base/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"

class CameraImpulseSource : public Behaviour {
 public:
  float amplitude = 0.5f;
  float frequency = 15.0f;
  float duration = 0.3f;

  // Starts a shake at the current game time.
  void GenerateImpulse();
  // This source's shake at game time `time`, in camera space; zero when none runs.
  Vector3 ShakeAt(float time) const;
  // The sum over every enabled source.
  static Vector3 TotalShakeAt(float time);

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeInfo<CameraImpulseSource>& t);

 private:
  bool shaking_ = false;
  float startTime_ = 0.0f;
};
