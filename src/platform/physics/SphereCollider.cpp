/*
 * Registers a sphere collider and reports its unscaled radius through `Describe`, leaving the
 * descriptor's other shape fields untouched.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/physics/PhysicsWorld_internal.h"

PT_REGISTER_COMPONENT(SphereCollider, Collider);

void SphereCollider::Reflect(TypeInfo<SphereCollider>& t) {
  t.Field("radius", &SphereCollider::radius);
}

void SphereCollider::Describe(physics_detail::ShapeDesc& out) const {
  out.kind = physics_detail::ShapeKind::Sphere;
  out.radius = radius;
}
