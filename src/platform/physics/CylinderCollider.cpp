/*
 * Registers the cylinder collider as a component, exposes its radius and height as named fields,
 * and copies both unchanged into the shape description.
 */
#include "platform/physics/CylinderCollider.h"

#include "platform/physics/PhysicsWorld_internal.h"

PT_REGISTER_COMPONENT(CylinderCollider, Collider);

void CylinderCollider::Reflect(TypeInfo<CylinderCollider>& t) {
  t.Field("radius", &CylinderCollider::radius).Field("height", &CylinderCollider::height);
}

void CylinderCollider::Describe(physics_detail::ShapeDesc& out) const {
  out.kind = physics_detail::ShapeKind::Cylinder;
  out.radius = radius;
  out.height = height;
}
