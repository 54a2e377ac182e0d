/*
 * Clones a template in Awake and keeps each copy in two parallel lists, one of objects and one of
 * their transforms. Update walks one list or the other, so both ways of reaching a transform do
 * the same moves.
 */
#include "level/CheckTransform.h"

#include "platform/base/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

void CheckTransform::Awake() {
  GameObject* original = template_.get();
  // Without a template both lists stay empty and Update has nothing to move.
  if (original == nullptr) return;
  // A negative max_count would become a huge size_t, so it counts as zero copies.
  const size_t count = max_count > 0 ? static_cast<size_t>(max_count) : 0;
  objects.reserve(count);
  transforms.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    GameObject* copy = Object::Instantiate(original, transform());
    objects.push_back(copy);
    transforms.push_back(copy->transform());
  }
}

void CheckTransform::Update() {
  if (UseCache) {
    for (const Ref<Transform>& t : transforms) {
      if (Transform* tr = t.get()) tr->SetPosition(tr->position() + Math::kForward);
    }
    return;
  }
  for (const Ref<GameObject>& obj : objects) {
    if (GameObject* go = obj.get()) {
      Transform* tr = go->transform();
      tr->SetPosition(tr->position() + Math::kForward);
    }
  }
}

void CheckTransform::Reflect(TypeInfo<CheckTransform>& t) {
  t.Field("template", &CheckTransform::template_)
      .Field("max_count", &CheckTransform::max_count)
      .Field("UseCache", &CheckTransform::UseCache);
}

PT_REGISTER_COMPONENT(CheckTransform, Behaviour);
