#pragma once
// Lets a scene animation switch off its own animator (a clip event calls disableAnimator).

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class Animator;
template <typename T>
class TypeInfo;

class DisableAnimator : public Behaviour {
 public:
  Ref<Animator> animator;

  void Awake() override;
  void disableAnimator();

  static void Reflect(TypeInfo<DisableAnimator>& t);
};
