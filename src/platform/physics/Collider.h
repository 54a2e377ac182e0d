#pragma once
// Base of every collider. A collider belongs to the nearest enabled Rigidbody on its object or
// above it; all colliders of one body form one compound shape that moves with the body. A
// collider without a body is static. Enabling adds it to the physics world, disabling or
// destroying removes it at once (no exit callbacks are sent for its pairs).
//
// Shapes are built when the collider enters the world (at the next step, query or look at
// the collider after it was enabled, so fields set right after AddComponent count), from its fields
// and the object's lossy scale at that moment (non-uniform scale stretches boxes and hulls;
// spheres, capsules and cylinders take the largest scale across their round axes). Changing a shape
// field, isTrigger or center is picked up before the next step; changing the scale is not (disable
// and enable the collider). A child collider's placement relative to its body is captured the same
// way.
//
// Triggers take no part in the solver; they report OnTriggerEnter / OnTriggerExit once per
// pair of colliders, when at least one side has a Rigidbody (kinematic counts). Collisions
// report OnCollisionEnter once per pair when two solid colliders start touching and one of
// them is on a dynamic body. Both go to the behaviours of the collider's object and of its
// body's object, on both sides.

#include <memory>

#include "platform/assets/AssetRef.h"
#include "platform/base/Math.h"
#include "platform/physics/PhysicsMaterial.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"

class Rigidbody;
namespace physics_detail {
struct ColliderImpl;
struct ShapeDesc;
class World;
}  // namespace physics_detail

class Collider : public Behaviour {
 public:
  ~Collider() override;

  bool isTrigger = false;
  // Offset of the shape in the object's local space (scaled with the object).
  Vector3 center{0, 0, 0};
  // Null: PhysicsMaterial::Default().
  AssetRef<PhysicsMaterial> sharedMaterial;

  // The body this collider is part of, or null for a static collider (or one not in the world).
  Rigidbody* attachedRigidbody() const;
  // World-space box around the shape as the physics world has it; empty (zero size at the
  // object's position) while the collider is not in the world.
  Bounds bounds() const;
  // Whether the collider is in the physics world now.
  bool inWorld() const;

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeInfo<Collider>& t);

 protected:
  Collider();
  // The shape in the collider's own terms (before scale), for the world to build.
  virtual void Describe(physics_detail::ShapeDesc& out) const = 0;

 private:
  friend class physics_detail::World;
  friend class Rigidbody;
  std::unique_ptr<physics_detail::ColliderImpl> impl_;
};

// One point of contact, as seen from the collider receiving the callback: the normal points
// from the other collider towards this one.
struct ContactPoint {
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 0, 0};
  float separation = 0;
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What OnCollisionEnter receives. Valid during the call only: the pointers and the contacts
// live in buffers the world reuses.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // its body, or null when it is static
  // The other body's velocity minus this one's, both taken before the step that made contact.
  Vector3 relativeVelocity{0, 0, 0};
  int contactCount = 0;

  GameObject* gameObject() const;
  Transform* transform() const;
  ContactPoint GetContact(int index) const;

 private:
  friend class physics_detail::World;
  const ContactPoint* contacts_ = nullptr;  // oriented for the pair's first collider
  bool flip_ = false;                       // this side is the pair's second collider
};
