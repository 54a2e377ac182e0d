#pragma once
// Merges the static meshes under its object into static batches when created, and again on
// Bake() (after content under it changed), so a room's decoration costs a few draws.

#include "platform/scene/Behaviour.h"

template <typename T>
class TypeInfo;

class StaticCombine : public Behaviour {
 public:
  void Awake() override;
  void Bake();

  static void Reflect(TypeInfo<StaticCombine>& t);
};
