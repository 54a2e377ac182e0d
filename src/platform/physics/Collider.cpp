/*
 * Enters colliders into the physics world on enable and takes them out on disable or destruction.
 * The queries flush the world first, so that a collider enabled just before is taken in when they
 * read its state.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsWorld_internal.h"
#include "platform/scene/GameObject.h"

using physics_detail::World;

PT_REGISTER_COMPONENT(Collider, Behaviour);

Collider::Collider() : impl_(std::make_unique<physics_detail::ColliderImpl>()) {}

Collider::~Collider() {
  // Members outlive the destructor's body, so impl_ still exists during the removal.
  World::Get().RemoveCollider(*this);
}

void Collider::Reflect(TypeInfo<Collider>& t) {
  t.Field("isTrigger", &Collider::isTrigger)
      .Field("center", &Collider::center)
      .Field("sharedMaterial", &Collider::sharedMaterial);
}

void Collider::OnEnable() {
  World::Get().AddCollider(*this);
}

void Collider::OnDisable() {
  World::Get().RemoveCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  World::Get().Flush();
  return impl_->inWorld ? impl_->body : nullptr;
}

bool Collider::inWorld() const {
  World::Get().Flush();
  return impl_->inWorld;
}

Bounds Collider::bounds() const {
  World::Get().Flush();
  return World::BoundsOf(*this);
}

GameObject* Collision::gameObject() const {
  return collider != nullptr ? collider->gameObject() : nullptr;
}

Transform* Collision::transform() const {
  return collider != nullptr ? collider->transform() : nullptr;
}

ContactPoint Collision::GetContact(int index) const {
  if (index < 0 || index >= contactCount) return {};
  ContactPoint c = contacts_[index];
  // Contacts are stored for the pair's first collider; the second gets a copy with a normal of
  // (0,1,0) turned to (0,-1,0) and the colliders swapped.
  if (flip_) {
    c.normal = -c.normal;
    std::swap(c.thisCollider, c.otherCollider);
  }
  return c;
}
