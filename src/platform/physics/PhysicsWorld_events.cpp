// Contacts after the step: the touching pairs gathered from the manifolds, compared with the
// step before into trigger enter and exit and collision enter, then delivered to behaviours.

#include <algorithm>

#include "platform/physics/DynamicsWorld_internal.h"
#include "platform/physics/PhysicsWorld_internal.h"
#include "platform/scene/GameObject.h"

namespace physics_detail {

void World::Gather() {
  current_.clear();
  // The step listed the manifolds with points while it read them anyway, so that these need
  // not be read again now that other threads have written them.
  for (const Touch& touch : dynamics_->touches()) {
    const btPersistentManifold* m = touch.manifold;
    const int points = touch.points;
    const ObjectRecord* r0 = RecordOf(touch.a);
    const ObjectRecord* r1 = RecordOf(touch.b);
    if (r0 == nullptr || r1 == nullptr) continue;
    const bool trigger = r0->trigger || r1->trigger;
    // Without compounds every point names the same two colliders, and a collision pair
    // touches from its first point: then no point is read at all, since the points were last
    // written on other threads and reading one waits for memory.
    const bool onePair = !IsCompound(*r0) && !IsCompound(*r1);
    const bool single = onePair && !trigger;
    const int looked = single ? 1 : points;
    for (int p = 0; p < looked; ++p) {
      const btManifoldPoint* cp = single ? nullptr : &m->getContactPoint(p);
      Collider* a = ColliderOf(touch.a, cp != nullptr ? cp->m_index0 : -1);
      Collider* b = ColliderOf(touch.b, cp != nullptr ? cp->m_index1 : -1);
      if (a == nullptr || b == nullptr || a == b) continue;
      if (a->GetInstanceID() > b->GetInstanceID()) std::swap(a, b);
      // A trigger is entered on overlap; a collision on its first contact point, which the
      // solver already acts on, so its velocities are those before the impact.
      const bool touching = !trigger || cp->getDistance() <= 0.0f;
      if (!current_.empty() && current_.back().c0 == a && current_.back().c1 == b) {
        current_.back().touching = current_.back().touching || touching;
        continue;
      }
      Pair& pair = current_.emplace_back();
      pair.id0 = a->GetInstanceID();
      pair.id1 = b->GetInstanceID();
      pair.c0 = a;
      pair.c1 = b;
      pair.manifold = m;
      pair.trigger = trigger;
      pair.touching = touching;
    }
  }
  auto before = [](const Pair& x, const Pair& y) {
    return x.id0 != y.id0 ? x.id0 < y.id0 : x.id1 < y.id1;
  };
  std::sort(current_.begin(), current_.end(), before);
  // Points of one pair from several manifolds or compound children become one entry.
  size_t kept = 0;
  for (size_t i = 0; i < current_.size(); ++i) {
    if (kept > 0 && current_[kept - 1].id0 == current_[i].id0 &&
        current_[kept - 1].id1 == current_[i].id1) {
      current_[kept - 1].touching = current_[kept - 1].touching || current_[i].touching;
      continue;
    }
    if (kept != i) current_[kept] = current_[i];
    ++kept;
  }
  current_.resize(kept);

  events_.clear();
  contacts_.clear();
  auto velocityOf = [](Collider* c) {
    Rigidbody* rb = c->attachedRigidbody();
    return rb != nullptr ? rb->impl_->preStepVelocity : Vector3(0, 0, 0);
  };
  auto enter = [&](Pair& pair) {
    Event& e = events_.emplace_back();
    e.c0 = pair.c0;
    e.c1 = pair.c1;
    if (pair.trigger) {
      e.kind = EventKind::TriggerEnter;
      return;
    }
    e.kind = EventKind::CollisionEnter;
    Collider* c0 = pair.c0.get();
    Collider* c1 = pair.c1.get();
    e.v0 = velocityOf(c0);
    e.v1 = velocityOf(c1);
    e.contactBegin = static_cast<int>(contacts_.size());
    const btPersistentManifold* m = pair.manifold;
    for (int p = 0; p < m->getNumContacts(); ++p) {
      const btManifoldPoint& cp = m->getContactPoint(p);
      Collider* a = ColliderOf(m->getBody0(), cp.m_index0);
      Collider* b = ColliderOf(m->getBody1(), cp.m_index1);
      const bool straight = a == c0 && b == c1;
      if (!straight && !(a == c1 && b == c0)) continue;
      // Bullet's normal points from body 1 to body 0; ours towards the first collider.
      const Vector3 n = FromBt(cp.m_normalWorldOnB);
      ContactPoint& out = contacts_.emplace_back();
      out.point = FromBt((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f);
      out.normal = straight ? n : -n;
      out.separation = cp.getDistance();
      out.thisCollider = c0;
      out.otherCollider = c1;
    }
    e.contactCount = static_cast<int>(contacts_.size()) - e.contactBegin;
  };
  auto exit = [&](const Pair& pair) {
    if (!pair.trigger || !pair.entered) return;
    // A collider that left the world drops its pairs without a call.
    Collider* c0 = pair.c0.get();
    Collider* c1 = pair.c1.get();
    if (c0 == nullptr || c1 == nullptr || !c0->inWorld() || !c1->inWorld()) return;
    Event& e = events_.emplace_back();
    e.kind = EventKind::TriggerExit;
    e.c0 = pair.c0;
    e.c1 = pair.c1;
  };
  size_t p = 0;
  for (Pair& cur : current_) {
    while (p < previous_.size() && before(previous_[p], cur))
      exit(previous_[p++]);
    const bool known = p < previous_.size() && !before(cur, previous_[p]);
    const bool wasEntered = known && previous_[p].entered;
    if (known) ++p;
    cur.entered = wasEntered || cur.touching;
    if (!wasEntered && cur.touching) enter(cur);
  }
  while (p < previous_.size())
    exit(previous_[p++]);
  std::swap(previous_, current_);
}

void World::Dispatch() {
  dispatching_ = true;
  for (size_t i = 0; i < events_.size(); ++i) {
    const Event& e = events_[i];
    if (Collider* c0 = e.c0.get()) Deliver(e.kind, *c0, e.c1, e, false);
    if (Collider* c1 = e.c1.get()) Deliver(e.kind, *c1, e.c0, e, true);
  }
  dispatching_ = false;
}

// Calls `self`'s side: the behaviours of its object and of its body's object.
void World::Deliver(EventKind kind, Collider& self, const Ref<Collider>& other, const Event& e,
                    bool second) {
  if (!other) return;
  receivers_.clear();
  GameObject* go = self.gameObject();
  for (const auto& comp : go->components())
    if (auto* b = dynamic_cast<Behaviour*>(comp.get())) receivers_.emplace_back(b);
  Rigidbody* rb = self.attachedRigidbody();
  if (rb != nullptr && rb->gameObject() != go) {
    for (const auto& comp : rb->gameObject()->components())
      if (auto* b = dynamic_cast<Behaviour*>(comp.get())) receivers_.emplace_back(b);
  }
  Collision collision;
  if (kind == EventKind::CollisionEnter) {
    collision.relativeVelocity = second ? e.v0 - e.v1 : e.v1 - e.v0;
    collision.contactCount = e.contactCount;
    collision.contacts_ = contacts_.data() + e.contactBegin;
    collision.flip_ = second;
  }
  for (size_t i = 0; i < receivers_.size(); ++i) {
    Behaviour* b = receivers_[i].get();
    Collider* o = other.get();
    if (o == nullptr) return;
    if (b == nullptr || !b->isActiveAndEnabled()) continue;
    switch (kind) {
      case EventKind::TriggerEnter:
        b->OnTriggerEnter(*o);
        break;
      case EventKind::TriggerExit:
        b->OnTriggerExit(*o);
        break;
      case EventKind::CollisionEnter:
        collision.collider = o;
        collision.rigidbody = o->attachedRigidbody();
        b->OnCollisionEnter(collision);
        break;
    }
  }
}

}  // namespace physics_detail
