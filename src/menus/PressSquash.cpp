/*
 * Scales the object between its resting size and a pressed size, following the Selectable's state.
 * LateUpdate moves one factor, squash_, and multiplies it into the scale that Awake recorded.
 */
#include "menus/PressSquash.h"

#include <algorithm>
#include <cmath>

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Selectable.h"

void PressSquash::Awake() {
  button_ = GetComponent<Selectable>();
  rest_ = transform()->localScale();
}

void PressSquash::LateUpdate() {
  const Selectable* button = button_.get();
  const bool pressed =
      button != nullptr && button->currentSelectionState() == Selectable::SelectionState::Pressed;
  const float target = pressed ? pressedScale : 1.0f;
  // Exact comparison works because the snap below ends on the target itself.
  if (squash_ == target) return;
  // Exponential ease: the same feel at any frame rate; snaps once within a hair.
  const float k =
      duration > 0.0f ? 1.0f - std::exp(-3.0f * Time::unscaledDeltaTime / duration) : 1.0f;
  // With duration 0.06 and a 0.02 s frame, k is about 0.63, so a press moves 1.0 to about 0.95.
  squash_ += (target - squash_) * std::clamp(k, 0.0f, 1.0f);
  if (std::abs(target - squash_) < 0.002f) squash_ = target;
  transform()->SetLocalScale(rest_ * squash_);
}

// Restores the full size at once, as no later frame would finish the easing.
void PressSquash::OnDisable() {
  squash_ = 1.0f;
  transform()->SetLocalScale(rest_);
}

void PressSquash::Reflect(TypeInfo<PressSquash>& t) {
  t.Field("pressedScale", &PressSquash::pressedScale).Field("duration", &PressSquash::duration);
}

PT_REGISTER_COMPONENT(PressSquash, Behaviour);
