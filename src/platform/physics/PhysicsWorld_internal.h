#pragma once
// The Bullet side of the physics module: one dynamics world, the records behind every Bullet
// object, and the step with its pair tracking. Only the physics .cpp files include this.
// World is defined by aspect: PhysicsWorld.cpp (the world, its settings and layers) and
// PhysicsWorld_bodies, _step, _events and _queries.cpp; its dispatcher is CoinPairDispatcher.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/DynamicsWorld_internal.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace physics_detail {

enum class ShapeKind { Box, Sphere, Capsule, Cylinder, Convex };

// A collider's shape in its own terms, before scale.
struct ShapeDesc {
  ShapeKind kind = ShapeKind::Box;
  Vector3 size{1, 1, 1};
  float radius = 0.5f;
  float height = 1.0f;
  int direction = 1;
  const std::vector<Vector3>* points = nullptr;
};

// What a Bullet collision object stands for (its user pointer).
struct ObjectRecord {
  Collider* collider = nullptr;  // a static collider or a trigger: its collider
  Rigidbody* body = nullptr;     // the body it moves with; null when static
  bool trigger = false;
  bool dynamic = false;  // the solid shape of a non-kinematic body
  int layer = 0;
};

struct ColliderImpl {
  std::unique_ptr<btCollisionShape> shape;
  // Static colliders and triggers have an object of their own; solid colliders of a body
  // are part of the body's shape.
  std::unique_ptr<btRigidBody> object;
  ObjectRecord record;
  Rigidbody* body = nullptr;
  btTransform local = btTransform::getIdentity();  // relative to the body's object
  bool inWorld = false;
  bool pending = false;  // enabled, waiting for the next flush
  float volume = 1.0f;
  // As built, to notice changed fields.
  ShapeDesc desc;
  std::vector<Vector3> points;
  bool trigger = false;
  Vector3 center{0, 0, 0};
  int layer = 0;
  // Static objects: the Transform pose last pushed, to notice moves by code.
  Vector3 syncedPos{0, 0, 0};
  Quaternion syncedRot{1, 0, 0, 0};
  int staticIndex = -1;
};

struct BodyImpl {
  std::unique_ptr<btRigidBody> object;
  std::unique_ptr<btCompoundShape> compound;
  ObjectRecord record;
  std::vector<Collider*> solids;  // the compound's children in order (or the one shape)
  std::vector<Collider*> triggers;
  int index = -1;  // in World::bodies_
  bool inWorld = false;
  // The Transform pose last written or read, to notice moves by code.
  Vector3 syncedPos{0, 0, 0};
  Quaternion syncedRot{1, 0, 0, 0};
  // The last two fixed-step poses, for interpolation.
  Vector3 prevPos{0, 0, 0}, currPos{0, 0, 0};
  Quaternion prevRot{1, 0, 0, 0}, currRot{1, 0, 0, 0};
  Vector3 preStepVelocity{0, 0, 0};
  bool movePending = false, rotatePending = false;
  Vector3 moveTarget{0, 0, 0};
  Quaternion rotateTarget{1, 0, 0, 0};
  // As applied, to notice changed fields.
  float mass = 1.0f;
  bool kinematic = false;
  CollisionDetectionMode mode = CollisionDetectionMode::Discrete;
  Vector3 gravity{0, 0, 0};
};

inline btVector3 ToBt(const Vector3& v) {
  return btVector3(v.x, v.y, v.z);
}
inline Vector3 FromBt(const btVector3& v) {
  return Vector3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const Quaternion& q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion FromBt(const btQuaternion& q) {
  return Quaternion(q.w(), q.x(), q.y(), q.z());
}

inline const ObjectRecord* RecordOf(const btCollisionObject* o) {
  return o != nullptr ? static_cast<const ObjectRecord*>(o->getUserPointer()) : nullptr;
}

// The Transform's pose with the collider's center applied.
inline btTransform ColliderWorldPose(const Collider& c) {
  const Transform* t = c.transform();
  return btTransform(ToBt(t->rotation()), ToBt(t->TransformPoint(c.center)));
}

class World {
 public:
  static World& Get();

  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddBody(Rigidbody& rb);
  // `rehome`: hand the colliders to the next body up (or make them static).
  void RemoveBody(Rigidbody& rb, bool rehome);

  // Builds the colliders enabled since the last flush.
  void Flush();
  void Sync();
  void Step(float dt);
  const Physics::StepStats& stats() const { return stats_; }
  void Interpolate();
  int Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers,
              RaycastHit* hits, int capacity, bool nearestOnly);

  void LayersChanged();
  void ApplySettings();
  bool LayersCollide(int a, int b) const { return ((ignore_[a & 31] >> (b & 31)) & 1u) == 0; }
  void SetIgnore(int a, int b, bool ignore);
  void ResetLayers();

  static Collider* ColliderOf(const btCollisionObject* object, int childIndex);
  static Bounds BoundsOf(const Collider& c);
  btDiscreteDynamicsWorld* dynamics() const { return dynamics_.get(); }
  PhysicsSettings settings;

 private:
  Physics::StepStats stats_;
  struct Pair {
    uint64_t id0 = 0, id1 = 0;
    Ref<Collider> c0, c1;
    const btPersistentManifold* manifold = nullptr;
    bool trigger = false;
    bool touching = false;
    bool entered = false;
  };
  enum class EventKind { TriggerEnter, TriggerExit, CollisionEnter };
  struct Event {
    EventKind kind;
    Ref<Collider> c0, c1;
    int contactBegin = 0, contactCount = 0;
    Vector3 v0{0, 0, 0}, v1{0, 0, 0};
  };

  World();
  void Create();
  void EnsureFresh();
  Rigidbody* FindBody(const Collider& c) const;
  bool BuildShape(Collider& c);
  void Attach(Collider& c, Rigidbody* rb);
  void Detach(Collider& c);
  void RebuildBody(Rigidbody& rb);
  static void SetSweep(BodyImpl& bi);
  // A body of several solid colliders: its contact points may name different ones.
  static bool IsCompound(const ObjectRecord& r);
  void AddObject(btRigidBody& object, const ObjectRecord& record);
  void SyncBody(Rigidbody& rb);
  void SyncStatic(Collider& c);
  void PlaceTriggers(Rigidbody& rb);
  bool ShapeChanged(const Collider& c) const;
  void WriteBack();
  // How many helpers a step with this many awake bodies takes.
  int HelpersFor(int awakeBodies) const;
  void Gather();
  void Dispatch();
  void Deliver(EventKind kind, Collider& self, const Ref<Collider>& other, const Event& e,
               bool second);

  // The step's helper threads and the contact solver, kept across worlds: the solver's
  // buffers, grown to the largest machine yet, are not grown again after a scene reload.
  std::unique_ptr<StepWorkers> workers_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<DynamicsWorld> dynamics_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  bool used_ = false;
  bool dispatching_ = false;

  std::vector<Rigidbody*> bodies_;
  std::vector<Collider*> statics_;  // static colliders and static triggers
  std::vector<Collider*> pending_;
  uint32_t ignore_[32] = {};

  // Reused every step.
  std::vector<Collider*> rebuild_;
  std::vector<Pair> previous_, current_;
  std::vector<Event> events_;
  std::vector<ContactPoint> contacts_;
  std::vector<Ref<Behaviour>> receivers_;
};

}  // namespace physics_detail
