#pragma once
// Draws the live particles of the ParticleSystem on its object as one mesh, rebuilt in world
// space when the frame is drawn: camera-facing quads (Billboard), quads lying flat facing up
// (HorizontalBillboard), quads stretched along the particle's motion (Stretch), or a copy of
// `mesh` per particle (Mesh). Each particle's colour is in its vertex colours. The mesh's
// lists keep their capacity, so a steady frame allocates nothing.
//
//   { "type": "ParticleSystemRenderer", "renderMode": "Stretch", "lengthScale": 1,
//     "velocityScale": 0.05, "sortMode": "Distance", "sharedMaterials": ["Effects/droplet"] }

#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/Renderer.h"

class Camera;
class ParticleSystem;

enum class ParticleSystemRenderMode {
  Billboard = 0,
  Stretch = 1,
  HorizontalBillboard = 2,
  Mesh = 4
};

// Drawing order of the particles within the mesh: farthest from the camera first (for
// transparency), or by age.
enum class ParticleSystemSortMode {
  None = 0,
  Distance = 1,
  OldestInFront = 2,
  YoungestInFront = 3
};

class ParticleSystemRenderer : public Renderer {
 public:
  ParticleSystemRenderer();

  ParticleSystemRenderMode renderMode = ParticleSystemRenderMode::Billboard;
  ParticleSystemSortMode sortMode = ParticleSystemSortMode::None;
  // Stretch: a quad's length is the size times lengthScale plus the speed times velocityScale.
  float lengthScale = 2;
  float velocityScale = 0;
  // Mesh: the mesh drawn for each particle, scaled by the particle's size.
  AssetRef<Mesh> mesh;

  // The particles' mesh in world space; null while there is no live particle.
  Mesh* drawMesh() const override;
  Matrix4x4 drawMatrix() const override { return Matrix4x4(1.0f); }
  Bounds bounds() const override;

  void Awake() override;

  static void Reflect(TypeInfo<ParticleSystemRenderer>& t);

 private:
  // Rebuilds the mesh when the particles changed or a new frame is drawn (the camera moves).
  void Refresh() const;
  void Build(const ParticleSystem& system, const Camera* camera) const;
  void SortParticles(const ParticleSystem& system, const Vector3& cameraPosition) const;
  void Reserve(int particles) const;
  int verticesPerParticle() const;

  // A cache of what is drawn: built on demand from the const draw calls.
  mutable Mesh built_;
  mutable std::vector<uint32_t> order_;
  mutable uint64_t builtVersion_ = 0;
  mutable int builtFrame_ = -1;
  mutable int builtCount_ = 0;
};
