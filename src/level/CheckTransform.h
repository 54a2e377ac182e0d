#pragma once
// Measures the cost of transform access: makes max_count copies of a template and moves them
// all one unit forward every frame, through remembered transforms (UseCache) or by asking
// each copy again. It takes no part in play.

#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

template <typename T>
class TypeInfo;
class GameObject;

class CheckTransform : public Behaviour {
 public:
  // Scene name "template" (a keyword here).
  Ref<GameObject> template_;
  std::vector<Ref<GameObject>> objects;
  std::vector<Ref<Transform>> transforms;
  int max_count = 10000;
  bool UseCache = false;

  void Awake() override;
  void Update() override;

  static void Reflect(TypeInfo<CheckTransform>& t);
};
