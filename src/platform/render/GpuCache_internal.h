#pragma once
// The GPU copies of meshes, textures, cube maps and render targets, keyed by the CPU object
// and refreshed when its version changes. An entry unused for a few seconds' worth of frames
// is freed (its object may be gone).

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/FrameStats.h"
#include "platform/render/Gl_internal.h"
#include "platform/render/Mesh.h"

class Texture;
class Cubemap;
class RenderTexture;

struct GpuMesh {
  GLuint vao = 0;
  GLuint vertexBuffer = 0;
  GLuint indexBuffer = 0;
  int64_t vertexBytes = 0;
  int64_t indexBytes = 0;
  // Per submesh: first index and index count.
  std::vector<std::pair<int, int>> submeshes;
  uint64_t version = 0;
  uint64_t lastUsed = 0;
};

struct GpuTexture {
  GLuint texture = 0;
  uint64_t version = 0;
  uint64_t lastUsed = 0;
  int64_t bytes = 0;
};

struct GpuTarget {
  GLuint framebuffer = 0;
  GLuint color = 0;
  GLuint depth = 0;
  int width = 0;
  int height = 0;
  uint64_t version = 0;
  uint64_t lastUsed = 0;
};

// Fills `proxy` with a cheap stand-in for `mesh` (its hull of a few dozen flat faces) and
// says whether the mesh is convex and detailed enough for one; else `proxy` is left empty.
bool BuildHullProxy(const Mesh& mesh, Mesh& proxy);

class GpuCache {
 public:
  void Initialize();
  void Shutdown();

  // Null for a mesh with nothing to draw. Uploads count into stats.bufferBytes.
  GpuMesh* Mesh(const ::Mesh& mesh, FrameStats& stats);
  // What the shadow map and mirrors draw for the mesh: its hull proxy when it has a faithful
  // one, else the mesh itself. Null as for Mesh().
  GpuMesh* Proxy(const ::Mesh& mesh, FrameStats& stats);
  // White for a missing or empty texture.
  GLuint Texture(const ::Texture* texture);
  // 0 for a missing or empty cube.
  GLuint Cubemap(const ::Cubemap* cube);
  // Null when the size is not positive or the GPU refuses the framebuffer.
  GpuTarget* Target(const RenderTexture& texture);

  // Writes per-instance matrices into the shared instance buffer, growing it when needed.
  void UploadInstances(const void* data, int64_t bytes, FrameStats& stats);
  GLuint instanceBuffer() const { return instances_; }

  // Frees what was not used lately; call once a frame.
  void EndFrame(uint64_t frame);
  int64_t residentBufferBytes() const { return residentBytes_ + instanceCapacity_; }

 private:
  void UploadMesh(const ::Mesh& mesh, GpuMesh& gpu, FrameStats& stats);

  struct ProxyEntry {
    std::unique_ptr<::Mesh> mesh;
    uint64_t sourceVersion = 0;
    uint64_t builtAt = 0;
    bool usable = false;
    // Rewritten frame after frame: never given one again.
    bool changing = false;
    uint64_t lastUsed = 0;
  };

  std::unordered_map<const ::Mesh*, GpuMesh> meshes_;
  std::unordered_map<const ::Mesh*, ProxyEntry> proxies_;
  std::unordered_map<const ::Texture*, GpuTexture> textures_;
  std::unordered_map<const ::Cubemap*, GpuTexture> cubes_;
  std::unordered_map<const RenderTexture*, GpuTarget> targets_;
  GLuint white_ = 0;
  GLuint instances_ = 0;
  int64_t instanceCapacity_ = 0;
  int64_t residentBytes_ = 0;
  uint64_t frame_ = 0;
  // Reused staging memory for interleaving vertices.
  std::vector<float> vertexStaging_;
  std::vector<uint32_t> indexStaging_;
};
