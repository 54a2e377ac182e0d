#pragma once
// Spins a decorative object at a constant rate about its own axes.

#include "platform/base/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"

class Rotate : public Behaviour {
 public:
  float speed = 1;
  // Degrees per second about each local axis at speed 1.
  Vector3 eulerAngles{0, 0, 0};

  void Update() override;

  static void Reflect(TypeInfo<Rotate>& t);
};
