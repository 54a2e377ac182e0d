#include "AnimFixture.h"

void AnimProbe::Reflect(TypeInfo<AnimProbe>& t) {
  t.Field("level", &AnimProbe::level)
      .Field("lit", &AnimProbe::lit)
      .Field("count", &AnimProbe::count)
      .Field("offset", &AnimProbe::offset)
      .Field("tint", &AnimProbe::tint)
      .Field("label", &AnimProbe::label)
      .Field("gauge", &AnimProbe::gauge)
      .Field("toggle", &AnimProbe::toggle)
      .Field("shade", &AnimProbe::shade)
      .Field("sweep", &AnimProbe::sweep);
}

PT_REGISTER_COMPONENT(AnimProbe, Behaviour);
