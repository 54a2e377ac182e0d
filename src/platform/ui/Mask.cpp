/*
 * Decides whether a Mask applies, looking up its graphic on each call so that nothing cached can
 * go stale.
 */
#include "platform/ui/Mask.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Graphic.h"

PT_REGISTER_COMPONENT(Mask, Behaviour);

void Mask::Reflect(TypeInfo<Mask>& t) {
  t.Field("showMaskGraphic", &Mask::showMaskGraphic);
}

Graphic* Mask::graphic() const {
  return GetComponent<Graphic>();
}

bool Mask::MaskEnabled() const {
  const Graphic* g = graphic();
  return enabled && g != nullptr && g->enabled;
}
