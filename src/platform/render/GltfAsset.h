#pragma once
// Meshes from glTF 2.0 files: `.gltf` (JSON, with embedded or neighbouring buffers) or `.glb`.
// Every triangle primitive of every mesh in the file becomes one submesh, in file order, with
// its positions, normals (recomputed when missing), texture coordinates and indices; node
// transforms, materials, skins and animations are not read. The file's right-handed space is
// mirrored into ours (z negated, winding turned), so a model facing +Z in its tool faces +Z here.
//
// A GltfMesh is a Mesh named by its file with the ending:
// Resources::Load<GltfMesh>("Props/lamp.glb"). A mesh field (`MeshFilter.sharedMesh`) names
// one the same way: Resources::Load<Mesh>("Props/lamp.glb") reads the file, not a recipe.

#include <memory>
#include <string>

#include "platform/render/Mesh.h"

class GltfMesh final : public Mesh {
 public:
  // Reads the file's bytes; `file` names it in warnings and locates neighbouring buffers.
  // Null, after a warning naming the file, when it cannot be read or holds no triangle.
  static std::shared_ptr<GltfMesh> Read(const std::string& bytes, const std::string& file);
};
