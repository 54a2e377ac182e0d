/*
 * Registers the component, names its enum values and lists the fields that reflection can reach.
 */
#include "platform/ui/Image.h"

PT_REGISTER_COMPONENT(Image, Graphic);

// Runs the registrations during static initialization; the bool only gives them a place. The
// numbers must equal the enumerators in Image.h, which have gaps.
[[maybe_unused]] static const bool kImageEnumNames = [] {
  TypeRegistry::RegisterEnum<Image::Type>({{"Simple", 0}, {"Sliced", 1}, {"Filled", 3}});
  TypeRegistry::RegisterEnum<Image::FillMethod>(
      {{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 4}});
  return true;
}();

void Image::Reflect(TypeInfo<Image>& t) {
  t.Field("sprite", &Image::sprite)
      .Field("type", &Image::type)
      .Field("cornerRadius", &Image::cornerRadius)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("preserveAspect", &Image::preserveAspect)
      .Field("edgeHeight", &Image::edgeHeight);
}
