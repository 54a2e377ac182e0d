/*
 * Forwards the game's static calls to the single World that World::Get() returns. The layer calls
 * check their indices first, because the world shifts and indexes with them unchecked. The ray
 * overloads all end in World::Raycast, which fills a caller's buffer and returns a count. Gravity
 * and the two switches are plain statics that can be assigned directly, while the settings live in
 * the World and go through SetSettings, so that they are also applied.
 */
#include "platform/physics/Physics.h"

#include "platform/base/Debug.h"
#include "platform/physics/PhysicsWorld_internal.h"
#include "platform/scene/GameObject.h"

using physics_detail::World;

namespace {
bool ValidLayer(int layer, const char* op) {
  // SetIgnore computes 1u << layer, so -1 and 32 must stop here; 31 is the highest that passes.
  if (layer >= 0 && layer < 32) return true;
  Debug::LogWarning("Physics.", op, ": layer ", layer, " is not between 0 and 31");
  return false;
}
}  // namespace

Transform* RaycastHit::transform() const {
  return collider != nullptr ? collider->transform() : nullptr;
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (!ValidLayer(layer1, "IgnoreLayerCollision") || !ValidLayer(layer2, "IgnoreLayerCollision"))
    return;
  World::Get().SetIgnore(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  if (!ValidLayer(layer1, "GetIgnoreLayerCollision") ||
      !ValidLayer(layer2, "GetIgnoreLayerCollision"))
    return false;
  return !World::Get().LayersCollide(layer1, layer2);
}

void Physics::ResetToDefaults() {
  gravity = Vector3(0, -9.81f, 0);
  queriesHitTriggers = true;
  autoSimulation = true;
  World::Get().ResetLayers();
  // Also resets the helper thread fields: contactThreads is 3 again, whatever the game or platform
  // had chosen.
  SetSettings(PhysicsSettings{});
}

const PhysicsSettings& Physics::settings() {
  return World::Get().settings;
}

void Physics::SetSettings(const PhysicsSettings& value) {
  // Stored first, because ApplySettings reads World::settings rather than taking an argument.
  World::Get().settings = value;
  World::Get().ApplySettings();
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  // One hit is enough, so a single RaycastHit serves as a buffer of capacity 1, and a count of 0
  // means a miss.
  return World::Get().Raycast(ray, maxDistance, layerMask, triggers, &hit, 1, true) > 0;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Raycast(ray, hit, maxDistance, layerMask, triggers);
}

int Physics::RaycastNonAlloc(const Ray& ray, RaycastHit* hits, int capacity, float maxDistance,
                             int layerMask, QueryTriggerInteraction triggers) {
  return World::Get().Raycast(ray, maxDistance, layerMask, triggers, hits, capacity, false);
}

void Physics::SyncTransforms() {
  World::Get().Sync();
}

void Physics::Simulate(float step) {
  World::Get().Step(step);
}

const Physics::StepStats& Physics::lastStep() {
  return physics_detail::World::Get().stats();
}
