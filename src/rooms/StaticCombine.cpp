/*
 * Hands its own object to the static batcher on waking, and again whenever Bake is called,
 * directly or by its registered name.
 */
#include "rooms/StaticCombine.h"

#include "platform/reflect/TypeRegistry.h"
#include "platform/render/StaticBatching.h"
#include "platform/scene/GameObject.h"

void StaticCombine::Awake() {
  Bake();
}

void StaticCombine::Bake() {
  StaticBatching::Combine(*gameObject());
}

void StaticCombine::Reflect(TypeInfo<StaticCombine>& t) {
  t.Method("Bake", &StaticCombine::Bake);
}

PT_REGISTER_COMPONENT(StaticCombine, Behaviour);
