#pragma once
// One pooled effect instance: the first particle system found under its object, with the few
// changes the game makes to it (place, size, emit from a mesh, colours, what is drawn) and a
// restart. Its references are taken when it is created.

#include <memory>

#include "platform/particles/Gradient.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class Transform;

class ParticleItem : public Behaviour {
 public:
  // Emission rate from a mesh's surface: 5 per second for a point, growing with the bounding
  // box's diagonal up to 80 at kFullRateDiagonal and beyond.
  static constexpr float kMinShapeRate = 5.0f;
  static constexpr float kMaxShapeRate = 80.0f;
  static constexpr float kFullRateDiagonal = 5.0f;

  Ref<Transform> thisTransform;
  Ref<ParticleSystem> prt;
  Ref<ParticleSystemRenderer> prt_rend;

  void Awake() override;

  // Write-only properties: world position and rotation, uniform local scale.
  void Position(const Vector3& value);
  void Rotation(const Quaternion& value);
  void Scale(float value);

  // Emits from the mesh's surface at ShapeEmissionRate of its bounds.
  void SetShape(const std::shared_ptr<Mesh>& mesh);
  // Particles are drawn as this mesh.
  void SetMesh(const std::shared_ptr<Mesh>& mesh);
  void SetMaterial(const std::shared_ptr<Material>& material);
  void SetGradient(const Gradient& gradient);

  // Restarts: live particles cleared, then playing again, children included.
  void Play();
  // Burst 0 becomes `count` particles at the start, then the restart.
  void Play(int count);
  // Stops emitting; the live particles vanish when `clear`, else they live out their time.
  void Stop(bool clear);

  // Particles per second for a mesh whose bounding box (in mesh units) has this size.
  static float ShapeEmissionRate(const Vector3& boundsSize);

  static void Reflect(TypeInfo<ParticleItem>&) {}
};
