/*
 * Reaches a component's transform through its object and its name through its registered type,
 * with a fixed fallback name.
 */
#include "platform/scene/Component.h"

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"

Component::~Component() = default;

Transform* Component::transform() const {
  return gameObject_->transform();
}

const std::string& Component::TypeName() const {
  static const std::string unregistered = "(unregistered)";
  return type_ != nullptr ? type_->name() : unregistered;
}
