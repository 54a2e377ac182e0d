/*
 * Exposes the hull's points as a reflected field and describes the collider as a convex shape.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/physics/PhysicsWorld_internal.h"

PT_REGISTER_COMPONENT(MeshCollider, Collider);

void MeshCollider::Reflect(TypeInfo<MeshCollider>& t) {
  t.Field("points", &MeshCollider::points);
}

void MeshCollider::Describe(physics_detail::ShapeDesc& out) const {
  out.kind = physics_detail::ShapeKind::Convex;
  // Borrowed, not copied: valid only while this collider lives.
  out.points = &points;
}
