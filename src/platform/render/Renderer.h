#pragma once
// Base of everything drawn. A renderer draws with its shared materials (material i on
// submesh i) while it is enabled and its object is active; enabled renderers are listed for
// the renderer's frame in the order they were enabled.
//   { "type": "MeshRenderer", "sharedMaterials": ["Coins/gold"], "castShadows": true }

#include <span>
#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Behaviour.h"

class Renderer : public Behaviour {
 public:
  std::vector<AssetRef<Material>> sharedMaterials;
  bool castShadows = true;
  bool receiveShadows = true;

  // The first shared material, or null.
  Material* sharedMaterial() const;
  // Replaces the first shared material (adds one when there is none).
  void SetSharedMaterial(std::shared_ptr<Material> material);

  // What the renderer draws: a mesh, and the matrix from the mesh's space to the world.
  // Null: nothing this frame. Renderers of generated geometry (particles) override both.
  virtual Mesh* drawMesh() const { return nullptr; }
  virtual Matrix4x4 drawMatrix() const;
  // World-space box around what is drawn.
  virtual Bounds bounds() const;

  static std::span<Renderer* const> allEnabled();

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeInfo<Renderer>& t);
};
