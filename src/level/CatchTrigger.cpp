#include "level/CatchTrigger.h"

#include "level/ICatch.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"

void CatchTrigger::OnTriggerEnter(Collider& other) {
  // The nearest piece: a collider on a child part belongs to the piece above it.
  ICatch* piece = other.GetComponentInParent<ICatch>();
  if (piece == nullptr) return;
  if (isCatch)
    piece->OnCatch();
  else
    piece->OnNonCatch();
}

void CatchTrigger::Reflect(TypeInfo<CatchTrigger>& t) {
  t.Field("isCatch", &CatchTrigger::isCatch);
}

PT_REGISTER_COMPONENT(CatchTrigger, Behaviour);
