#pragma once
// Masks the objects below it by the shape of the graphic on the same object (a rounded
// rectangle, a sprite), through the stencil buffer; the graphic itself is drawn only with
// `showMaskGraphic`. Pointer rays are clipped to the graphic's bounds. Without an enabled
// graphic on its object a Mask does nothing.

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"

class Graphic;

class Mask : public Behaviour {
 public:
  bool showMaskGraphic = true;

  Graphic* graphic() const;
  // Enabled, with an enabled graphic to mask by.
  bool MaskEnabled() const;

  static void Reflect(TypeInfo<Mask>& t);
};
