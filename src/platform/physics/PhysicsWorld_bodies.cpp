// Colliders and bodies entering and leaving the world: shapes built from the colliders' fields,
// compounds, mass and inertia, sweeps, and the way back from a Bullet object to its collider.

#include <algorithm>
#include <cmath>

#include "platform/base/Debug.h"
#include "platform/physics/DynamicsWorld_internal.h"
#include "platform/physics/PhysicsWorld_internal.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace physics_detail {

namespace {

// Broadphase groups: dynamic bodies meet everything; fixed solids (static colliders and
// kinematic bodies) meet dynamic bodies and triggers; triggers meet solids only.
constexpr int kDynamicGroup = 1;
// Groups are single bits, so that masks can combine them. Two objects pair only if each one's mask
// holds the other's group.
constexpr int kFixedGroup = 2;
// A trigger's mask is 1 | 2 = 3, and 4 & 3 is 0, so two triggers are rejected by the masks alone.
constexpr int kTriggerGroup = 4;

// Stands in where a body has no solid colliders, since a Bullet body needs some shape. One
// instance is shared by all such bodies and is not destroyed, so it outlives them at exit.
btEmptyShape& EmptyShape() {
  static btEmptyShape& shape = *new btEmptyShape();
  return shape;
}

float MaxAbs(float a, float b) {
  return std::max(std::fabs(a), std::fabs(b));
}

}  // namespace

// Walks from the collider's own object towards the root and takes the nearest body that is in the
// world. A Rigidbody outside the world is passed over and the search goes on above it; null means
// the collider is static.
Rigidbody* World::FindBody(const Collider& c) const {
  for (const Transform* t = c.transform(); t != nullptr; t = t->parent()) {
    Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>();
    if (rb != nullptr && rb->impl_ && rb->impl_->inWorld) return rb;
  }
  return nullptr;
}

// Turns the collider's fields into a Bullet shape and records what it was built from. Each bad
// field returns false before the impl is written to, so a failed build leaves the impl as it was.
bool World::BuildShape(Collider& c) {
  ColliderImpl& ci = *c.impl_;
  ShapeDesc d;
  c.Describe(d);
  // The scale is baked into the shape, because the poses given to Bullet hold just rotation and
  // position. A changed scale therefore needs a new shape.
  const Vector3 s = c.transform()->lossyScale();
  const std::string& type = c.TypeName();
  auto bad = [&](const char* field, const char* why) {
    Debug::LogWarning(type, " on \"", field_detail::PathOf(c.gameObject()), "\": ", field, " ", why,
                      "; the collider is left out of the physics world");
    return false;
  };
  std::unique_ptr<btCollisionShape> shape;
  switch (d.kind) {
    case ShapeKind::Box: {
      if (d.size.x <= 0 || d.size.y <= 0 || d.size.z <= 0) return bad("size", "must be positive");
      // Bullet wants half extents, and abs copes with mirrored objects: size (2, 1, 1) at scale
      // (-3, 1, 1) gives (3, 0.5, 0.5).
      shape = std::make_unique<btBoxShape>(ToBt(glm::abs(d.size * s) * 0.5f));
      break;
    }
    case ShapeKind::Sphere:
      if (d.radius <= 0) return bad("radius", "must be positive");
      // A sphere cannot be stretched, so the largest axis scale wins: radius 0.5 at scale (1, 2,
      // 1) becomes 1.
      shape =
          std::make_unique<btSphereShape>(d.radius * std::max(MaxAbs(s.x, s.y), std::fabs(s.z)));
      break;
    case ShapeKind::Capsule: {
      if (d.radius <= 0) return bad("radius", "must be positive");
      if (d.direction < 0 || d.direction > 2) return bad("direction", "must be 0, 1 or 2");
      const int a = d.direction;
      // The radius scales with the two axes across the capsule: for direction 1 these are (1 + 1)
      // % 3 = 2 and (1 + 2) % 3 = 0, that is z and x.
      const float r = d.radius * MaxAbs(s[(a + 1) % 3], s[(a + 2) % 3]);
      // The height includes both caps, while Bullet wants the part between them. Height 2 with
      // radius 0.5 leaves 1; height 0.8 would leave -0.2 and is clamped to 0, which makes a
      // sphere.
      const float cylinder = std::max(0.0f, d.height * std::fabs(s[a]) - 2.0f * r);
      if (a == 0) shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (a == 1) shape = std::make_unique<btCapsuleShape>(r, cylinder);
      if (a == 2) shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      break;
    }
    case ShapeKind::Cylinder: {
      if (d.radius <= 0 || d.height <= 0) return bad("radius and height", "must be positive");
      const float r = d.radius * MaxAbs(s.x, s.z);
      shape = std::make_unique<btCylinderShape>(btVector3(r, d.height * 0.5f * std::fabs(s.y), r));
      break;
    }
    case ShapeKind::Convex: {
      if (d.points == nullptr || d.points->size() < 4) return bad("points", "needs at least 4");
      auto hull = std::make_unique<btConvexHullShape>();
      for (const Vector3& p : *d.points)
        hull->addPoint(ToBt(p * s), false);
      // The points were added with the bounds update switched off, so the bounds must be computed
      // once here, before getAabb below reads them.
      hull->recalcLocalAabb();
      ci.points = *d.points;
      shape = std::move(hull);
      break;
    }
  }
  // Spheres and capsules are left out because Bullet treats their radius as the margin.
  if (d.kind == ShapeKind::Box || d.kind == ShapeKind::Cylinder || d.kind == ShapeKind::Convex)
    shape->setMargin(settings.defaultContactOffset);
  // Lets a contact find its collider, and so its material, from the shape alone, even when the
  // shape is a child of a compound.
  shape->setUserPointer(&c);
  btVector3 lo, hi;
  shape->getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 extent = hi - lo;
  // The volume of the bounding box, not of the shape itself; it serves as the weight when a body's
  // mass is shared out. The floor keeps the divisor there above zero.
  ci.volume = std::max(1e-9f, extent.x() * extent.y() * extent.z());
  ci.shape = std::move(shape);
  ci.desc = d;
  // The description is kept after this call, but the pointer may not stay valid that long;
  // ci.points holds a copy.
  ci.desc.points = nullptr;
  // From here on the world goes by these snapshots. Detach, for example, must look in the list
  // that Attach used, even if isTrigger has changed since.
  ci.trigger = c.isTrigger;
  ci.center = c.center;
  ci.layer = c.gameObject()->layer();
  return true;
}

void World::AddObject(btRigidBody& object, const ObjectRecord& record) {
  int group = kFixedGroup, mask = kDynamicGroup | kTriggerGroup;
  if (record.trigger) {
    group = kTriggerGroup;
    mask = kDynamicGroup | kFixedGroup;
  } else if (record.dynamic) {
    group = kDynamicGroup;
    mask = kDynamicGroup | kFixedGroup | kTriggerGroup;
  }
  // Bullet keeps the bare pointer, so the record must stay at its address for as long as the
  // object is in the world.
  object.setUserPointer(const_cast<ObjectRecord*>(&record));
  dynamics_->addRigidBody(&object, group, mask);
}

// Building waits for the next flush (a step, a query, or a look at the collider), so that
// fields set right after AddComponent are part of the first shape.
void World::AddCollider(Collider& c) {
  // A collider that is already waiting or already in the world is skipped, so it cannot be queued
  // twice.
  if (!c.impl_ || c.impl_->inWorld || c.impl_->pending) return;
  c.impl_->pending = true;
  pending_.push_back(&c);
}

// Builds the waiting colliders in the order they were added. The body is looked up here and not in
// AddCollider, so one added in between is found too.
void World::Flush() {
  if (pending_.empty()) return;
  for (Collider* c : pending_) {
    c->impl_->pending = false;
    EnsureFresh();
    // A collider that fails to build is neither pending nor in the world afterwards; it is not
    // tried again until AddCollider is called for it.
    if (BuildShape(*c)) Attach(*c, FindBody(*c));
  }
  pending_.clear();
}

// Puts a built collider into the world: into `rb`'s shape, as a trigger following `rb`, or
// static.
void World::Attach(Collider& c, Rigidbody* rb) {
  ColliderImpl& ci = *c.impl_;
  ci.body = rb;
  ci.inWorld = true;
  ci.record = ObjectRecord{};
  ci.record.trigger = ci.trigger;
  ci.record.layer = ci.layer;
  if (rb != nullptr) {
    const Transform* bt = rb->transform();
    const btTransform bodyPose(ToBt(bt->rotation()), ToBt(bt->position()));
    // The collider's pose as seen from the body: with no rotation, a body at (5, 0, 0) and a
    // collider at (5, 1, 0) give an offset of (0, 1, 0).
    ci.local = bodyPose.inverse() * ColliderWorldPose(c);
    BodyImpl& bi = *rb->impl_;
    if (!ci.trigger) {
      bi.solids.push_back(&c);
      // A solid gets no Bullet object of its own. It becomes part of the body's shape, so the
      // whole body is rebuilt.
      RebuildBody(*rb);
      return;
    }
    bi.triggers.push_back(&c);
    // With the body set here, the pair filter can reject contacts between this trigger and the
    // solids of the same body.
    ci.record.body = rb;
  }
  ci.record.collider = &c;
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, ci.shape.get());
  ci.object = std::make_unique<btRigidBody>(info);
  int flags = ci.object->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (ci.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (rb != nullptr) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    ci.object->setWorldTransform(rb->impl_->object->getWorldTransform() * ci.local);
  } else {
    ci.object->setWorldTransform(ColliderWorldPose(c));
    ci.syncedPos = c.transform()->position();
    ci.syncedRot = c.transform()->rotation();
    // The index into statics_ lets Detach remove the entry without a search.
    ci.staticIndex = static_cast<int>(statics_.size());
    statics_.push_back(&c);
  }
  ci.object->setCollisionFlags(flags);
  // Bullet derives a kinematic object's velocity from the difference between these two transforms.
  // Left at the identity, the new object would seem to have jumped from the origin.
  ci.object->setInterpolationWorldTransform(ci.object->getWorldTransform());
  AddObject(*ci.object, ci.record);
  // A trigger on a body is moved by code, so it must not fall asleep.
  if (rb != nullptr) ci.object->setActivationState(DISABLE_DEACTIVATION);
}

// Takes a collider out of the world, keeping its shape.
void World::Detach(Collider& c) {
  ColliderImpl& ci = *c.impl_;
  if (!ci.inWorld) return;
  ci.inWorld = false;
  if (ci.object) {
    dynamics_->removeRigidBody(ci.object.get());
    ci.object.reset();
  }
  if (ci.staticIndex >= 0) {
    // Moves the last entry into the gap and corrects its index. If c is itself the last, the same
    // steps still work, because -1 is written after them.
    Collider* last = statics_.back();
    statics_[ci.staticIndex] = last;
    last->impl_->staticIndex = ci.staticIndex;
    statics_.pop_back();
    ci.staticIndex = -1;
  }
  if (Rigidbody* rb = ci.body) {
    ci.body = nullptr;
    BodyImpl& bi = *rb->impl_;
    auto& list = ci.trigger ? bi.triggers : bi.solids;
    // Erased before the rebuild, which reads the list of solids. Losing a trigger changes neither
    // shape nor mass and needs no rebuild.
    list.erase(std::find(list.begin(), list.end(), &c));
    if (!ci.trigger) RebuildBody(*rb);
  }
}

void World::RemoveCollider(Collider& c) {
  if (!c.impl_) return;
  if (c.impl_->pending) {
    c.impl_->pending = false;
    pending_.erase(std::find(pending_.begin(), pending_.end(), &c));
    return;
  }
  if (!c.impl_->inWorld) return;
  Detach(c);
  // Freed only after Detach: until the rebuild there, the body's shape still points to it.
  c.impl_->shape.reset();
}

void World::AddBody(Rigidbody& rb) {
  BodyImpl& bi = *rb.impl_;
  if (bi.inWorld) return;
  EnsureFresh();
  const Transform* t = rb.transform();
  // Mass 1 and the empty shape are placeholders; RebuildBody sets the real ones.
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &EmptyShape());
  bi.object = std::make_unique<btRigidBody>(info);
  bi.object->setWorldTransform(btTransform(ToBt(t->rotation()), ToBt(t->position())));
  bi.object->setSleepingThresholds(settings.sleepLinearThreshold, settings.sleepAngularThreshold);
  bi.object->setDamping(0, 0);
  // All poses start out equal, so that blending does not begin from an old place.
  bi.syncedPos = bi.prevPos = bi.currPos = t->position();
  bi.syncedRot = bi.prevRot = bi.currRot = t->rotation();
  bi.index = static_cast<int>(bodies_.size());
  bi.inWorld = true;
  bodies_.push_back(&rb);
  bi.record = ObjectRecord{};
  bi.record.body = &rb;
  // The colliders at or below this object that have no nearer body move into this one.
  std::vector<Collider*> adopt;
  // Gathers only colliders already in the world; those still pending find this body when they are
  // flushed. A child with an active body of its own keeps its subtree.
  rb.transform()->VisitHierarchy([&](Transform& node) {
    GameObject* go = node.gameObject();
    if (&node != rb.transform()) {
      Rigidbody* other = go->GetComponent<Rigidbody>();
      if (other != nullptr && other->impl_ && other->impl_->inWorld) return false;
    }
    for (const auto& comp : go->components()) {
      auto* c = dynamic_cast<Collider*>(comp.get());
      if (c != nullptr && c->impl_ && c->impl_->inWorld) adopt.push_back(c);
    }
    return true;
  });
  // All leave before any enters, and the list was completed first, because both steps change the
  // lists of the bodies involved.
  for (Collider* c : adopt)
    Detach(*c);
  for (Collider* c : adopt)
    Attach(*c, &rb);
  // Attach rebuilds for each solid, but a body with no solids would otherwise not be added to the
  // world at all.
  RebuildBody(rb);
  // RemoveBody saves the velocities in these fields, so a body that leaves and returns keeps its
  // motion.
  bi.object->setLinearVelocity(ToBt(rb.velocity_));
  bi.object->setAngularVelocity(ToBt(rb.angularVelocity_));
}

// With rehome, the colliders stay in the world under the next body above, or as statics. Without
// it they leave and lose their shapes.
void World::RemoveBody(Rigidbody& rb, bool rehome) {
  BodyImpl& bi = *rb.impl_;
  if (!bi.inWorld) return;
  rb.velocity_ = FromBt(bi.object->getLinearVelocity());
  rb.angularVelocity_ = FromBt(bi.object->getAngularVelocity());
  if (bi.object->isInWorld()) dynamics_->removeRigidBody(bi.object.get());
  // Must be cleared before FindBody runs below, or the orphans would find this same body again.
  bi.inWorld = false;
  Rigidbody* last = bodies_.back();
  bodies_[bi.index] = last;
  last->impl_->index = bi.index;
  bodies_.pop_back();
  bi.index = -1;
  std::vector<Collider*> orphans(bi.solids);
  orphans.insert(orphans.end(), bi.triggers.begin(), bi.triggers.end());
  for (Collider* c : orphans) {
    ColliderImpl& ci = *c->impl_;
    ci.body = nullptr;
    // Triggers have an object of their own to remove; solids were part of the body's.
    if (ci.object) {
      dynamics_->removeRigidBody(ci.object.get());
      ci.object.reset();
    }
    ci.inWorld = false;
  }
  bi.solids.clear();
  bi.triggers.clear();
  bi.object.reset();
  // The compound goes after the object that used it and before the child shapes, to which it holds
  // bare pointers.
  bi.compound.reset();
  for (Collider* c : orphans) {
    if (rehome)
      Attach(*c, FindBody(*c));
    else
      c->impl_->shape.reset();
  }
}

// Gives the body its shape, mass and flags from its colliders and fields, and (re)adds it.
void World::RebuildBody(Rigidbody& rb) {
  BodyImpl& bi = *rb.impl_;
  btRigidBody& body = *bi.object;
  // Bullet fixes the broadphase group and mask when an object is added, so a change between
  // kinematic and dynamic takes effect only by removing and adding it again.
  if (body.isInWorld()) dynamics_->removeRigidBody(&body);
  bi.kinematic = rb.isKinematic;
  bi.mode = rb.collisionDetectionMode;
  bi.mass = rb.mass;
  // Written as a negation so that NaN is caught as well. The correction goes back into the field,
  // so the next rebuild does not warn again.
  if (!(bi.mass > 0)) {
    Debug::LogWarning("Rigidbody on \"", field_detail::PathOf(rb.gameObject()),
                      "\": mass must be positive; using 1");
    rb.mass = bi.mass = 1.0f;
  }
  // Keeps the previous compound alive until the function ends, because the body points to it until
  // setCollisionShape.
  std::unique_ptr<btCompoundShape> old = std::move(bi.compound);
  btCollisionShape* shape = &EmptyShape();
  // A lone collider exactly at the body's pose is used directly; any offset or rotation needs a
  // compound to hold it.
  const bool single =
      bi.solids.size() == 1 && bi.solids[0]->impl_->local == btTransform::getIdentity();
  if (single) {
    shape = bi.solids[0]->impl_->shape.get();
  } else if (!bi.solids.empty()) {
    bi.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(bi.solids.size()));
    // Children are added in the order of bi.solids, and ColliderOf relies on it to turn a child
    // index into a collider.
    for (Collider* c : bi.solids)
      bi.compound->addChildShape(c->impl_->local, c->impl_->shape.get());
    shape = bi.compound.get();
  }
  body.setCollisionShape(shape);
  // Inertia about the object's origin: each shape's own, turned into the body's axes, plus
  // its offset (parallel axes); mass shared by the shapes' volumes.
  btVector3 inertia(1, 1, 1);
  if (!bi.solids.empty()) {
    float volume = 0;
    for (Collider* c : bi.solids)
      volume += c->impl_->volume;
    inertia.setZero();
    for (Collider* c : bi.solids) {
      const ColliderImpl& ci = *c->impl_;
      // With mass 3 and volumes 1 and 2, the shapes get 1 and 2.
      const float m = bi.mass * ci.volume / volume;
      btVector3 own;
      ci.shape->calculateLocalInertia(m, own);
      const btMatrix3x3& r = ci.local.getBasis();
      const btVector3& d = ci.local.getOrigin();
      for (int j = 0; j < 3; ++j) {
        const float turned =
            r[j][0] * r[j][0] * own[0] + r[j][1] * r[j][1] * own[1] + r[j][2] * r[j][2] * own[2];
        // For a share of 2 at offset (3, 0, 0), length2 is 9: x gains 2 * (9 - 9) = 0, while y and
        // z gain 18 each. Only the diagonal is kept.
        inertia[j] += turned + m * (d.length2() - d[j] * d[j]);
      }
    }
  } else {
    inertia *= bi.mass;
  }
  // Read before setMassProps, which sets Bullet's static flag for mass 0, and written back after
  // it, so a kinematic body ends up marked as kinematic and not as static.
  int flags = (body.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK) &
              ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (bi.kinematic) {
    body.setMassProps(0, btVector3(0, 0, 0));
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  } else {
    body.setMassProps(bi.mass, inertia);
  }
  body.setCollisionFlags(flags);
  // Without this flag, adding a dynamic body would overwrite its gravity with the world's zero.
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.updateInertiaTensor();
  SetSweep(bi);
  // AddObject picks the group from the record, so it must be up to date first.
  bi.record.dynamic = !bi.kinematic;
  bi.record.layer = rb.gameObject()->layer();
  AddObject(body, bi.record);
  bi.gravity = rb.useGravity && !bi.kinematic ? Physics::gravity : Vector3(0, 0, 0);
  // Bullet turns the acceleration into a force using the current mass, so this has to follow
  // setMassProps.
  body.setGravity(ToBt(bi.gravity));
  if (bi.kinematic) {
    body.setActivationState(DISABLE_DEACTIVATION);
  } else {
    // A body that was kinematic carries DISABLE_DEACTIVATION, which the plain setter will not
    // replace; forcing the state lets it sleep again.
    body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
  }
}

void World::SetSweep(BodyImpl& bi) {
  btRigidBody& body = *bi.object;
  if (bi.mode == CollisionDetectionMode::Discrete || bi.kinematic) {
    // A threshold of 0 switches Bullet's sweep off.
    body.setCcdMotionThreshold(0);
    return;
  }
  btVector3 lo, hi;
  body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 e = hi - lo;
  const float smallest = std::min(e.x(), std::min(e.y(), e.z()));
  // Sweep only a step longer than the body is thin: a shorter one still overlaps what it
  // hits at the step's end, and the contact catches it. Half that swept a coin pushed by
  // the plate every step, a fifth of a full machine's step.
  body.setCcdMotionThreshold(smallest);
  // A body 1 x 0.2 x 1 is swept once it moves more than 0.2 in a step, with a sphere of radius
  // 0.08, which is thinner than the body.
  body.setCcdSweptSphereRadius(smallest * 0.4f);
}

bool World::IsCompound(const ObjectRecord& r) {
  return r.collider == nullptr && r.body != nullptr && r.body->impl_->compound != nullptr;
}

// Records with a collider of their own answer directly. Otherwise the body answers: childIndex
// counts only for a compound, where an index out of range gives null, and a body without one
// returns its single solid or null.
Collider* World::ColliderOf(const btCollisionObject* object, int childIndex) {
  const ObjectRecord* r = RecordOf(object);
  if (r == nullptr) return nullptr;
  if (r->collider != nullptr) return r->collider;
  if (r->body == nullptr) return nullptr;
  const BodyImpl& bi = *r->body->impl_;
  if (bi.compound == nullptr) return bi.solids.empty() ? nullptr : bi.solids[0];
  return childIndex >= 0 && childIndex < static_cast<int>(bi.solids.size()) ? bi.solids[childIndex]
                                                                            : nullptr;
}

Bounds World::BoundsOf(const Collider& c) {
  Bounds b;
  b.center = c.transform()->position();
  const ColliderImpl& ci = *c.impl_;
  // Outside the world there is no shape to measure, so the result carries just the object's
  // position as its centre.
  if (!ci.inWorld || !ci.shape) return b;
  btTransform pose;
  // Statics and triggers have their own object; a solid's pose follows from its body's current
  // pose and its local offset.
  if (ci.object)
    pose = ci.object->getWorldTransform();
  else
    pose = ci.body->impl_->object->getWorldTransform() * ci.local;
  btVector3 lo, hi;
  ci.shape->getAabb(pose, lo, hi);
  b.center = FromBt((lo + hi) * 0.5f);
  b.extents = FromBt((hi - lo) * 0.5f);
  return b;
}

}  // namespace physics_detail
