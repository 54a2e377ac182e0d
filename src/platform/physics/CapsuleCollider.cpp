/*
 * Describes a capsule to the physics world by its radius, full height and axis number, copied as
 * they stand, before the object's scale is applied.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/physics/PhysicsWorld_internal.h"

PT_REGISTER_COMPONENT(CapsuleCollider, Collider);

void CapsuleCollider::Reflect(TypeInfo<CapsuleCollider>& t) {
  t.Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
}

void CapsuleCollider::Describe(physics_detail::ShapeDesc& out) const {
  out.kind = physics_detail::ShapeKind::Capsule;
  out.radius = radius;
  out.height = height;
  out.direction = direction;
}
