#pragma once
// The hidden creative menu for staged footage. For now only whether it is open, which the
// touch controls ask, and the camera preset the camera rig reads; the menu itself comes with
// creative mode.

#include "platform/scene/Behaviour.h"

class CreativeTopMenu : public Behaviour {
 public:
  static inline bool IsCreativeActive = false;
  // Camera preset: added to the follow offset's height and depth, and to the field of view.
  static inline float CameraYoffset = 0.0f;
  static inline float CameraZoffset = 0.0f;
  static inline float CameraFOV = 0.0f;
  // The sun's intensity while the creative menu stages a shot.
  static inline float LightPower = 1.0f;
};
