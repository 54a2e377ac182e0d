// The fixed step: Transforms moved by code pushed in, drag, the simulation, poses written back,
// and the blend of interpolated bodies between two steps.

#include <algorithm>
#include <chrono>

#include "platform/base/Debug.h"
#include "platform/physics/DynamicsWorld_internal.h"
#include "platform/physics/PhysicsWorld_internal.h"
#include "platform/physics/StepWorkers_internal.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

namespace physics_detail {

namespace {

bool SameDesc(const ShapeDesc& a, const ShapeDesc& b, const std::vector<Vector3>& builtPoints) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case ShapeKind::Box:
      return a.size == b.size;
    case ShapeKind::Sphere:
      return a.radius == b.radius;
    case ShapeKind::Capsule:
      return a.radius == b.radius && a.height == b.height && a.direction == b.direction;
    case ShapeKind::Cylinder:
      return a.radius == b.radius && a.height == b.height;
    case ShapeKind::Convex:
      return a.points != nullptr && *a.points == builtPoints;
  }
  return false;
}

}  // namespace

bool World::ShapeChanged(const Collider& c) const {
  const ColliderImpl& ci = *c.impl_;
  ShapeDesc d;
  c.Describe(d);
  return !SameDesc(d, ci.desc, ci.points) || c.isTrigger != ci.trigger || c.center != ci.center ||
         c.gameObject()->layer() != ci.layer;
}

void World::SyncBody(Rigidbody& rb) {
  BodyImpl& bi = *rb.impl_;
  btRigidBody& body = *bi.object;
  const Transform* t = rb.transform();
  const Vector3 pos = t->position();
  const Quaternion rot = t->rotation();
  const bool moved = pos != bi.syncedPos || rot != bi.syncedRot;
  if (moved) {
    // Moved by code: a teleport, no velocity from it. Bullet derives a kinematic body's
    // velocity from its interpolation pose, which setCenterOfMassTransform leaves behind.
    body.setCenterOfMassTransform(btTransform(ToBt(rot), ToBt(pos)));
    body.setInterpolationWorldTransform(body.getWorldTransform());
    bi.syncedPos = bi.prevPos = bi.currPos = pos;
    bi.syncedRot = bi.prevRot = bi.currRot = rot;
  }
  // Rebuilt after the move, so that it enters the world where it now is: a pool coin turned
  // dynamic where the hidden ones are parked met every one of them before it was moved.
  const bool rebuild = rb.isKinematic != bi.kinematic || rb.mass != bi.mass ||
                       rb.gameObject()->layer() != bi.record.layer;
  if (rebuild) {
    RebuildBody(rb);
  } else if (rb.collisionDetectionMode != bi.mode) {
    // Only the sweep changes: the body keeps its place in the world and its contacts.
    bi.mode = rb.collisionDetectionMode;
    SetSweep(bi);
  }
  const Vector3 g = rb.useGravity && !bi.kinematic ? Physics::gravity : Vector3(0, 0, 0);
  if (g != bi.gravity) {
    bi.gravity = g;
    body.setGravity(ToBt(g));
    body.activate();
  }
  if (moved && !rebuild) {
    dynamics_->updateSingleAabb(&body);
    body.activate();
  }
  if (bi.movePending || bi.rotatePending) {
    btTransform target = body.getWorldTransform();
    if (bi.movePending) target.setOrigin(ToBt(bi.moveTarget));
    if (bi.rotatePending) target.setRotation(ToBt(bi.rotateTarget));
    bi.movePending = bi.rotatePending = false;
    if (bi.kinematic) {
      // The step derives the body's velocity from the old pose to this one.
      body.setWorldTransform(target);
    } else {
      body.setCenterOfMassTransform(target);
      body.activate();
    }
  }
}

void World::SyncStatic(Collider& c) {
  ColliderImpl& ci = *c.impl_;
  const Transform* t = c.transform();
  const Vector3 pos = t->position();
  const Quaternion rot = t->rotation();
  if (pos == ci.syncedPos && rot == ci.syncedRot) return;
  ci.syncedPos = pos;
  ci.syncedRot = rot;
  ci.object->setWorldTransform(ColliderWorldPose(c));
  ci.object->setInterpolationWorldTransform(ci.object->getWorldTransform());
  dynamics_->updateSingleAabb(ci.object.get());
}

void World::PlaceTriggers(Rigidbody& rb) {
  const btTransform& pose = rb.impl_->object->getWorldTransform();
  for (Collider* c : rb.impl_->triggers) {
    btRigidBody& o = *c->impl_->object;
    o.setWorldTransform(pose * c->impl_->local);
    dynamics_->updateSingleAabb(&o);
  }
}

void World::Sync() {
  Flush();
  // Colliders whose fields changed are built again (out of the loops: it edits the lists).
  rebuild_.clear();
  for (Collider* c : statics_)
    if (ShapeChanged(*c)) rebuild_.push_back(c);
  for (Rigidbody* rb : bodies_) {
    for (Collider* c : rb->impl_->solids)
      if (ShapeChanged(*c)) rebuild_.push_back(c);
    for (Collider* c : rb->impl_->triggers)
      if (ShapeChanged(*c)) rebuild_.push_back(c);
  }
  for (Collider* c : rebuild_) {
    RemoveCollider(*c);
    AddCollider(*c);
  }
  Flush();
  for (size_t i = 0; i < bodies_.size(); ++i)
    SyncBody(*bodies_[i]);
  for (Collider* c : statics_)
    SyncStatic(*c);
  for (Rigidbody* rb : bodies_)
    PlaceTriggers(*rb);
}

void World::Step(float dt) {
  if (dispatching_) {
    Debug::LogWarning("Physics.Simulate: called from a physics callback; ignored");
    return;
  }
  if (dt <= 0) return;
  const auto start = std::chrono::steady_clock::now();
  Flush();
  ++stats_.count;
  if (dynamics_->getNumCollisionObjects() == 0) {
    stats_.milliseconds = 0;
    stats_.bodies = stats_.awakeBodies = 0;
    return;
  }
  Sync();
  workers_->Use(HelpersFor(stats_.awakeBodies));
  for (Rigidbody* rb : bodies_) {
    BodyImpl& bi = *rb->impl_;
    btRigidBody& body = *bi.object;
    if (!bi.kinematic && body.isActive()) {
      // The big engines' drag, not Bullet's damping: v / (1 + drag * dt).
      body.setLinearVelocity(body.getLinearVelocity() / (1.0f + std::max(0.0f, rb->drag) * dt));
      body.setAngularVelocity(body.getAngularVelocity() /
                              (1.0f + std::max(0.0f, rb->angularDrag) * dt));
    }
    bi.preStepVelocity = FromBt(body.getLinearVelocity());
  }
  const bool stepped = dynamics_->stepSimulation(dt, 0, dt) > 0;
  workers_->Rest();
  WriteBack();
  // A step too short to take leaves every contact as it was: nothing to tell.
  if (stepped) {
    Gather();
    Dispatch();
  }
  stats_.bodies = static_cast<int>(bodies_.size());
  stats_.awakeBodies = 0;
  for (const Rigidbody* rb : bodies_) {
    if (!rb->impl_->kinematic && rb->impl_->object->isActive()) ++stats_.awakeBodies;
  }
  stats_.milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int World::HelpersFor(int awakeBodies) const {
  return std::min(settings.contactThreads,
                  awakeBodies / std::max(1, settings.awakeBodiesPerHelper));
}

void World::WriteBack() {
  for (Rigidbody* rb : bodies_) {
    BodyImpl& bi = *rb->impl_;
    bi.prevPos = bi.currPos;
    bi.prevRot = bi.currRot;
    if (!bi.kinematic && !bi.object->isActive()) continue;
    const btTransform& pose = bi.object->getWorldTransform();
    bi.currPos = FromBt(pose.getOrigin());
    bi.currRot = FromBt(pose.getRotation());
    if (bi.currPos == bi.syncedPos && bi.currRot == bi.syncedRot) continue;
    Transform* t = rb->transform();
    t->SetPositionAndRotation(bi.currPos, bi.currRot);
    bi.syncedPos = t->position();
    bi.syncedRot = t->rotation();
  }
}

void World::Interpolate() {
  const float dt = Time::fixedDeltaTime;
  if (bodies_.empty() || dt <= 0) return;
  const float alpha = std::clamp((Time::time - Time::fixedTime) / dt, 0.0f, 1.0f);
  for (Rigidbody* rb : bodies_) {
    BodyImpl& bi = *rb->impl_;
    if (rb->interpolation != RigidbodyInterpolation::Interpolate) continue;
    if (bi.prevPos == bi.currPos && bi.prevRot == bi.currRot) continue;
    Transform* t = rb->transform();
    // Moved by code since the step: that placement wins.
    if (t->position() != bi.syncedPos || t->rotation() != bi.syncedRot) continue;
    t->SetPositionAndRotation(glm::mix(bi.prevPos, bi.currPos, alpha),
                              glm::slerp(bi.prevRot, bi.currRot, alpha));
    bi.syncedPos = t->position();
    bi.syncedRot = t->rotation();
  }
}

}  // namespace physics_detail
