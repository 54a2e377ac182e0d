#pragma once
// Alpha and input switches for a whole branch of the interface: a screen fades by its group's
// alpha, and stops taking input with `interactable` or `blocksRaycasts` off. Groups multiply
// (alpha) and combine (both switches must be on) down the hierarchy, unless a group ignores
// the groups above it. A disabled group has no effect.

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"

class GameObject;

struct CanvasGroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

class CanvasGroup : public Behaviour {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // This group applied below `outer`, the state of the groups above it.
  CanvasGroupState Apply(const CanvasGroupState& outer) const;
  // The combined state of the enabled groups on `obj` and its parents.
  static CanvasGroupState StateOf(const GameObject& obj);

  static void Reflect(TypeInfo<CanvasGroup>& t);
};
