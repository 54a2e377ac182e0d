#include "level/ItemPos.h"

#include "platform/reflect/TypeRegistry.h"
#include "platform/render/MeshRenderer.h"

void ItemPos::Awake() {
  thisTransform = transform();
  // The marker is seen only while a level is authored.
  if (MeshRenderer* marker = GetComponent<MeshRenderer>()) marker->enabled = false;
}

PT_REGISTER_COMPONENT(ItemPos, Behaviour);
