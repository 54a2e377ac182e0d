#pragma once
// The grow-in and shrink-away that coins and gems share. An item's scale eases towards its
// target each frame and snaps once close; a shrink that has ended means the item leaves play.
// `Item` has the fields cur_scale, tar_scale, scaling and thisTransform.

#include <cmath>

#include "platform/base/Math.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

template <typename Item>
void StartShrink(Item& item) {
  item.cur_scale = 1.0f;
  item.tar_scale = 0.01f;
  item.scaling = true;
}

// One frame of the ease; true on the frame a shrink ends.
template <typename Item>
bool StepScale(Item& item) {
  constexpr float kSpeed = 5.0f;
  constexpr float kSnap = 0.025f;
  // A shrink ends below this scale; a grow ends above it.
  constexpr float kHidden = 0.1f;
  if (!item.scaling) return false;
  item.cur_scale = Math::Lerp(item.cur_scale, item.tar_scale, kSpeed * Time::deltaTime);
  if (std::fabs(item.cur_scale - item.tar_scale) < kSnap) {
    item.scaling = false;
    item.cur_scale = item.tar_scale;
  }
  if (Transform* t = item.thisTransform.get()) t->SetLocalScale(Vector3(item.cur_scale));
  return !item.scaling && item.tar_scale < kHidden;
}
