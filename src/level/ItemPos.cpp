#include "level/ItemPos.h"

#include "platform/reflect/TypeRegistry.h"

void ItemPos::Awake() {
  thisTransform = transform();
}

PT_REGISTER_COMPONENT(ItemPos, Behaviour);
