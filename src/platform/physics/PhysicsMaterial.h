#pragma once
// Surface properties of a collider: friction and bounciness, and how two touching surfaces
// combine theirs. A pair uses the stronger rule of the two (Average < Minimum < Multiply <
// Maximum), as the big engines do.
//
// File `<name>.physicmat.json` under resources:
//   { "dynamicFriction": 0.2, "staticFriction": 0.3, "bounciness": 0.1,
//     "frictionCombine": "Minimum", "bounceCombine": "Maximum" }
// In code a collider may also hold a material of its own:
//   collider->sharedMaterial.asset = std::make_shared<PhysicsMaterial>();
//
// The solver has one friction coefficient per contact: the combined dynamic friction.
// staticFriction is kept for data and for games reading it.

#include "platform/assets/Asset.h"

enum class PhysicsMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

class PhysicsMaterial : public Asset {
 public:
  float dynamicFriction = 0.6f;
  float staticFriction = 0.6f;
  float bounciness = 0.0f;
  PhysicsMaterialCombine frictionCombine = PhysicsMaterialCombine::Average;
  PhysicsMaterialCombine bounceCombine = PhysicsMaterialCombine::Average;

  // The value two surfaces give together under the stronger of their two rules.
  static float Combine(float a, PhysicsMaterialCombine ruleA, float b,
                       PhysicsMaterialCombine ruleB);
  // The material of colliders without one.
  static const PhysicsMaterial& Default();
};
