/*
 * Finds the mesh to draw through the MeshFilter on the same object, and derives a world-space box
 * from it.
 */
#include "platform/render/MeshRenderer.h"

#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

PT_REGISTER_COMPONENT(MeshRenderer, Renderer);

Mesh* MeshRenderer::drawMesh() const {
  const MeshFilter* filter = GetComponent<MeshFilter>();
  return filter != nullptr ? filter->sharedMesh.get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
  const Mesh* m = drawMesh();
  // Without a mesh the base class gives a zero-size box at the object's position.
  if (m == nullptr) return Renderer::bounds();
  // The local box's corners through the object's matrix.
  const Matrix4x4 world = transform()->localToWorldMatrix();
  const Vector3 c = Vector3(world * Vector4(m->bounds.center, 1.0f));
  Vector3 e(0);
  // Summing absolute scaled axes gives the same box as transforming eight corners. Extents (1, 2,
  // 3) turned 90 degrees about z become (2, 1, 3).
  for (int axis = 0; axis < 3; ++axis)
    e += glm::abs(Vector3(world[axis]) * m->bounds.extents[axis]);
  return Bounds{c, e};
}
