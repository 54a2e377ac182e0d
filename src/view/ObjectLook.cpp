/*
 * Looks up its transform once, then each frame aims it at the CamPos that CameraManager recorded,
 * doing nothing while either is missing.
 */
#include "view/ObjectLook.h"

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Transform.h"
#include "view/CameraManager.h"

void ObjectLook::Awake() {
  thisTransform = transform();
}

void ObjectLook::Update() {
  const CameraManager* camera = CameraManager::Instance.get();
  Transform* self = thisTransform.get();
  if (camera == nullptr || self == nullptr) return;
  self->LookAt(camera->CamPos, Math::kUp);
}

PT_REGISTER_COMPONENT(ObjectLook, Behaviour);
