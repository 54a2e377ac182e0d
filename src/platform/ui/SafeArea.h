#pragma once
// Keeps its object's rectangle inside the screen's safe area: its anchors follow the safe
// insets as fractions of the screen, so bars and buttons placed below it clear a notch or a
// home bar, while backdrops beside it still reach the screen's edges. Meant for a child of a
// screen-space canvas that covers the whole screen (a screen's root), with zero offsets.

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"

class SafeArea : public Behaviour {
 public:
  void OnEnable() override;
  // After the frame's logic, before drawing and the next frame's pointer rays.
  void LateUpdate() override;

 private:
  void Fit();
};
