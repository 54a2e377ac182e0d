#pragma once
// The settings and the graphics-quality rule. It applies the stored settings: the quality
// level from the device's graphics interface and the player's choice, the shaders' ES 3 path,
// haptics and both volumes. The settings screen's labels, sliders and language lists come with
// the settings issue.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

template <typename T>
class TypeInfo;

class MenuSettings : public Behaviour {
 public:
  static inline Ref<MenuSettings> Instance;
  bool isCheckFPS = false;

  void Awake() override;
  void UpdateSettings();

  // OpenGL ES 3 or Metal: every quality may be chosen; on anything else it is fixed at Low.
  static bool IsCapableDevice();

  static void Reflect(TypeInfo<MenuSettings>& t);
};
