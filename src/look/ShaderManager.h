#pragma once
// Sets the shaders' global fog distances and leaves the authoring view when the game starts.

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class ShaderManager : public Behaviour {
 public:
  static constexpr int kFogStart = 100;
  static constexpr int kFogEndAtStart = 256;

  static inline Ref<ShaderManager> Instance;

  void Awake() override;
  // Linear fog from kFogStart to `value`.
  void SetFog(int value);

  static void Reflect(TypeInfo<ShaderManager>& t);
};
