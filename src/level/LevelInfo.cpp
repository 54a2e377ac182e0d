/*
 * Exposes CatchID by name; GameLevel::PickCatches reads it after loading.
 */
#include "level/LevelInfo.h"

#include "platform/reflect/TypeRegistry.h"

void LevelInfo::Reflect(TypeInfo<LevelInfo>& t) {
  t.Field("CatchID", &LevelInfo::CatchID);
}

PT_REGISTER_COMPONENT(LevelInfo, Behaviour);
