#pragma once
// Draws the MeshFilter's mesh of its object with the object's transform.

#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"

class MeshRenderer : public Renderer {
 public:
  // The MeshFilter's mesh, or null.
  Mesh* drawMesh() const override;
  Bounds bounds() const override;

  static void Reflect(TypeInfo<MeshRenderer>&) {}
};
