#pragma once
// The physics world as the game sees it: gravity, the layer collision matrix, ray queries and
// stepping. The world steps once per fixed step (Time::fixedDeltaTime) after FixedUpdate, then
// sends trigger and collision callbacks; pairs are gathered after the step and dispatched from
// buffers the world reuses, so a callback may destroy or disable anything.
//
// The simulation is deterministic: the same build, seed and input give the same poses. The
// Bullet world is rebuilt fresh whenever it has become empty (a scene reload), so a run does
// not depend on what ran before it in the process.

#include <cstdint>

#include "platform/base/Math.h"
#include "platform/base/Ray.h"
#include "platform/physics/PhysicsSettings.h"

class Collider;
class Rigidbody;
class Transform;

// A ray hit. The pointers are valid until the world changes; keep a Ref to hold on.
struct RaycastHit {
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 0, 0};
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;

  Transform* transform() const;
};

enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

class Physics {
 public:
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr int AllLayers = ~0;
  static constexpr float kInfinity = 3.0e38f;

  // Applied before each step.
  static inline Vector3 gravity{0, -9.81f, 0};
  // Whether ray queries hit triggers when asked with UseGlobal.
  static inline bool queriesHitTriggers = true;
  // Off: the engine no longer steps the world; call Simulate yourself.
  static inline bool autoSimulation = true;

  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  // Every layer pair collides again, gravity and settings return to their defaults.
  static void ResetToDefaults();

  static const PhysicsSettings& settings();
  static void SetSettings(const PhysicsSettings& value);

  // The nearest hit along the ray within maxDistance on the layers of `layerMask` (a
  // collider's layer is its own object's layer). Rays starting inside a shape do not hit it.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, float maxDistance = kInfinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Up to `capacity` hits, nearest first (the nearest ones when there are more); the count.
  static int RaycastNonAlloc(const Ray& ray, RaycastHit* hits, int capacity,
                             float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Pushes Transforms moved by code (and changed collider fields) into the world now, so that
  // queries see them before the next step does it.
  static void SyncTransforms();
  // One step of `step` seconds with its callbacks, as the fixed step runs it.
  static void Simulate(float step);

  // What the latest step cost, for tools and benchmarks.
  struct StepStats {
    double milliseconds = 0;  // wall time of the whole step, callbacks included
    int bodies = 0;
    int awakeBodies = 0;  // dynamic bodies the solver moved
    uint64_t count = 0;   // steps taken so far
  };
  static const StepStats& lastStep();
};
