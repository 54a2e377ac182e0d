#pragma once
// The ears of the scene: placed sources are heard from its object (usually the camera), and
// `volume` is the master volume of every source that does not ignore it. Without a listener
// the ears sit at the origin looking along +Z.

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class AudioListener : public Behaviour {
 public:
  // 0..1; values outside are clamped when mixed.
  static inline float volume = 1.0f;

  // The last enabled listener, or null.
  static AudioListener* current() { return current_.get(); }

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeInfo<AudioListener>& t);

 private:
  static inline Ref<AudioListener> current_;
};
