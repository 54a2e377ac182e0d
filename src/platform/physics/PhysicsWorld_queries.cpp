// Ray casts against the world, with a layer mask and the trigger rule.

#include <algorithm>

#include "platform/physics/PhysicsWorld_internal.h"
#include "platform/scene/GameObject.h"

namespace physics_detail {

namespace {

// Bullet reports hits in no set order, so the callback keeps hits sorted itself, writing straight
// into the caller's array. Raycast must fill every field first and guarantee room for at least one
// hit.
struct RayQuery final : btCollisionWorld::RayResultCallback {
  int layerMask = 0;
  bool hitTriggers = true;
  bool nearestOnly = true;
  float length = 0;
  btVector3 from, to;
  RaycastHit* hits = nullptr;
  int capacity = 0;
  int count = 0;

  // Replaces Bullet's group and mask test. Only the trigger rule is settled here; layers wait for
  // the hit, when the child collider is known.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const ObjectRecord* r = RecordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return r != nullptr && (hitTriggers || !r->trigger);
  }

  // The returned fraction is where Bullet clips the rest of the ray. Returning it unchanged
  // rejects a hit without shortening the search.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorld) override {
    const int child =
        result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = World::ColliderOf(result.m_collisionObject, child);
    if (c == nullptr || (layerMask & (1 << c->gameObject()->layer())) == 0)
      return m_closestHitFraction;
    RaycastHit hit;
    const btVector3 n = normalInWorld ? result.m_hitNormalLocal
                                      : result.m_collisionObject->getWorldTransform().getBasis() *
                                            result.m_hitNormalLocal;
    hit.point = FromBt(from.lerp(to, result.m_hitFraction));
    hit.normal = glm::normalize(FromBt(n));
    hit.distance = result.m_hitFraction * length;
    hit.collider = c;
    hit.rigidbody = c->attachedRigidbody();
    if (nearestOnly) {
      // The count test lets a first hit at exactly fraction 1, the ray's very end, still be taken.
      if (result.m_hitFraction >= m_closestHitFraction && count > 0) return m_closestHitFraction;
      hits[0] = hit;
      count = 1;
      // Narrowing the fraction lets Bullet skip whatever lies farther; the list mode leaves it at
      // 1 to see the full length.
      m_closestHitFraction = result.m_hitFraction;
      m_collisionObject = result.m_collisionObject;
      return m_closestHitFraction;
    }
    // Nearest first; when full, a nearer hit pushes out the farthest.
    int at = count;
    if (count == capacity) {
      if (hits[capacity - 1].distance <= hit.distance) return m_closestHitFraction;
      at = capacity - 1;
    } else {
      ++count;
    }
    // With capacity 3 and distances 2, 5, 9, a hit at 4 drops 9, shifts 5 and leaves 2, 4, 5.
    // Equal distances keep their order of arrival.
    while (at > 0 && hits[at - 1].distance > hit.distance) {
      hits[at] = hits[at - 1];
      --at;
    }
    hits[at] = hit;
    m_collisionObject = result.m_collisionObject;
    return m_closestHitFraction;
  }
};

}  // namespace

int World::Raycast(const Ray& ray, float maxDistance, int layerMask,
                   QueryTriggerInteraction triggers, RaycastHit* hits, int capacity,
                   bool nearestOnly) {
  // Written as a negation so that a NaN distance is refused too.
  if (hits == nullptr || capacity <= 0 || !(maxDistance > 0)) return 0;
  const float len = glm::length(ray.direction);
  if (!(len > 0)) return 0;
  // Far enough for any level, near enough for Bullet's single-precision ray maths.
  const float distance = std::min(maxDistance, 1.0e5f);
  // Colliders enabled since the last flush must be built before the ray can meet them.
  Flush();
  RayQuery q;
  q.layerMask = layerMask;
  q.hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                  (triggers == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
  q.nearestOnly = nearestOnly;
  // Must match the span from `from` to `to`: fraction 0.25 of length 40 gives distance 10.
  q.length = distance;
  q.from = ToBt(ray.origin);
  q.to = ToBt(ray.origin + ray.direction / len * distance);
  q.hits = hits;
  q.capacity = capacity;
  dynamics_->rayTest(q.from, q.to, q);
  return q.count;
}

}  // namespace physics_detail
