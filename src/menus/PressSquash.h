#pragma once
// The short squash of a pressed button: while the button on this object is held down it
// eases to `pressedScale`, and springs back on release. Runs on unscaled time so a paused
// game still answers.

#include "platform/base/Math.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class Selectable;
template <typename T>
class TypeInfo;

class PressSquash : public Behaviour {
 public:
  float pressedScale = 0.92f;
  // Seconds to close most of the gap.
  float duration = 0.06f;

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;

  static void Reflect(TypeInfo<PressSquash>& t);

 private:
  Ref<Selectable> button_;
  Vector3 rest_{1.0f, 1.0f, 1.0f};
  float squash_ = 1.0f;
};
