/*
 * Wraps one particle effect so that callers can place it, change its look and restart it without
 * handling the platform's particle classes. Awake looks up the transform, the particle system and
 * its renderer once, and the other methods work through those references. A reference that is
 * empty makes a call do nothing, so an incomplete template costs an effect and not a crash.
 * Changes to shape, mesh, material or colours stay on the instance until the next change, also
 * across restarts.
 */
#include "look/ParticleItem.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/base/Debug.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

PT_REGISTER_COMPONENT(ParticleItem, Behaviour);

void ParticleItem::Awake() {
  thisTransform = transform();
  prt = GetComponentInChildren<ParticleSystem>(true);
  prt_rend = GetComponentInChildren<ParticleSystemRenderer>(true);
  if (prt == nullptr) {
    Debug::LogWarning("ParticleItem ", field_detail::PathOf(gameObject()),
                      ": no ParticleSystem below it; the effect shows nothing");
  }
}

void ParticleItem::Position(const Vector3& value) {
  if (Transform* t = thisTransform.get()) t->SetPosition(value);
}

void ParticleItem::Rotation(const Quaternion& value) {
  if (Transform* t = thisTransform.get()) t->SetRotation(value);
}

void ParticleItem::Scale(float value) {
  if (Transform* t = thisTransform.get()) t->SetLocalScale(Vector3(value));
}

// Interpolates linearly on the box's diagonal. A box of 1.5 x 2 x 0 has a diagonal of 2.5, so t is
// 0.5 and the rate 5 + 75 * 0.5 = 42.5; a diagonal of 10 is clamped to t = 1 and gives 80.
float ParticleItem::ShapeEmissionRate(const Vector3& boundsSize) {
  const float t = std::clamp(glm::length(boundsSize) / kFullRateDiagonal, 0.0f, 1.0f);
  return kMinShapeRate + (kMaxShapeRate - kMinShapeRate) * t;
}

void ParticleItem::SetShape(const std::shared_ptr<Mesh>& mesh) {
  ParticleSystem* system = prt.get();
  if (system == nullptr) return;
  if (mesh == nullptr) {
    Debug::LogWarning("ParticleItem ", field_detail::PathOf(gameObject()),
                      ": SetShape without a mesh; the shape stays as it was");
    return;
  }
  system->shape.enabled = true;
  system->shape.shapeType = ParticleSystemShapeType::Mesh;
  system->shape.mesh.asset = mesh;
  system->emission.rateOverTime = MinMaxCurve(ShapeEmissionRate(mesh->bounds.size()));
}

void ParticleItem::SetMesh(const std::shared_ptr<Mesh>& mesh) {
  if (ParticleSystemRenderer* rend = prt_rend.get()) rend->mesh.asset = mesh;
}

void ParticleItem::SetMaterial(const std::shared_ptr<Material>& material) {
  if (ParticleSystemRenderer* rend = prt_rend.get()) rend->SetSharedMaterial(material);
}

void ParticleItem::SetGradient(const Gradient& gradient) {
  if (ParticleSystem* system = prt.get()) system->colorOverLifetime.color = gradient;
}

void ParticleItem::Play() {
  ParticleSystem* system = prt.get();
  if (system == nullptr) return;
  // Clearing first matters for pooled items, which may be restarted while their last run is still
  // visible.
  system->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  system->Play(true);
}

void ParticleItem::Play(int count) {
  // The burst is written before the restart so that the new run starts with it. It stays in slot
  // 0, so a later Play() without a count repeats it.
  if (ParticleSystem* system = prt.get()) system->emission.SetBurst(0, Burst{0, count});
  Play();
}

void ParticleItem::Stop(bool clear) {
  if (ParticleSystem* system = prt.get()) {
    system->Stop(true, clear ? ParticleSystemStopBehavior::StopEmittingAndClear
                             : ParticleSystemStopBehavior::StopEmitting);
  }
}
