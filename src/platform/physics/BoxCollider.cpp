/*
 * Describes a box to the physics world by its full edge lengths, before the object's scale is
 * applied.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/physics/PhysicsWorld_internal.h"

PT_REGISTER_COMPONENT(BoxCollider, Collider);

void BoxCollider::Reflect(TypeInfo<BoxCollider>& t) {
  t.Field("size", &BoxCollider::size);
}

void BoxCollider::Describe(physics_detail::ShapeDesc& out) const {
  out.kind = physics_detail::ShapeKind::Box;
  out.size = size;
}
