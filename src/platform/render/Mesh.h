#pragma once
// Triangle mesh on the CPU: positions, normals, texture coordinates, optional vertex colours
// and one index list per submesh (a renderer's material i draws submesh i). The renderer
// uploads it on first draw and again whenever `version()` changes, so code that rewrites a
// mesh each frame (particles) calls MarkChanged() after editing and keeps the vectors' capacity.
//
// Loaded from `<name>.mesh.json` (a builder and its parameters) or made in code.

#include <cstdint>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/base/Math.h"
#include "platform/render/Version.h"

class Mesh : public Asset {
 public:
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  // Empty, or one per vertex.
  std::vector<Color> colors;
  // Triangles as vertex index triples, one list per submesh.
  std::vector<std::vector<uint32_t>> submeshes{std::vector<uint32_t>{}};
  // Local-space box around the vertices; RecalculateBounds() refreshes it.
  Bounds bounds;

  int vertexCount() const { return static_cast<int>(vertices.size()); }
  int triangleCount() const;
  // The renderer re-uploads a mesh whose version changed since the last upload.
  uint64_t version() const { return version_; }
  void MarkChanged() { version_ = NextRenderDataVersion(); }

  void RecalculateBounds();
  // Area-weighted smooth normals from the triangles (flat where vertices are not shared).
  void RecalculateNormals();
  // Empties every list, keeping capacity.
  void Clear();

 private:
  uint64_t version_ = NextRenderDataVersion();
};
