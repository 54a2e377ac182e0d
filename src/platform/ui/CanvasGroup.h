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

  void OnEnable() override;
  void OnDisable() override;

  // This group applied below `outer`, the state of the groups above it.
  CanvasGroupState Apply(const CanvasGroupState& outer) const;
  // The combined state of the enabled groups on `obj` and its parents. Every selectable asks
  // each frame, so groups are found by registered type.
  static CanvasGroupState StateOf(const GameObject& obj);
  // Whether an enabled group ignores the groups above it. While none does, a branch whose
  // groups let no raycasts through hides everything below it from the pointer.
  static bool AnyIgnoresParents();

  static void Reflect(TypeInfo<CanvasGroup>& t);
};
