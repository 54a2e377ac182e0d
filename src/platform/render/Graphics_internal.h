#pragma once
// The renderer's state and its passes, shared by the Graphics_*.cpp files.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/FrameStats.h"
#include "platform/render/GpuCache_internal.h"
#include "platform/render/ShaderPrograms_internal.h"

class GameObject;
class Light;
class Material;
class Mesh;
class PlanarReflection;
class Renderer;

// One view of the scene drawn into one target.
struct ViewSetup {
  Matrix4x4 view{1};
  Matrix4x4 projection{1};
  Matrix4x4 viewProjection{1};
  Vector3 cameraPosition{0};
  int cullingMask = ~0;
  // Pixels: x, y, width, height.
  int viewport[4] = {0, 0, 0, 0};
  GLuint framebuffer = 0;
  Camera::ClearFlags clearFlags = Camera::ClearFlags::SolidColor;
  Color background{0, 0, 0, 1};
  // Keeps points p with dot(plane.xyz, p) + plane.w >= 0; the default keeps all.
  Vector4 clipPlane{0, 0, 0, 1};
  // Mirrored views turn the triangles' winding around.
  bool mirrored = false;
  // A reflection does not draw its own surface, nor other reflections.
  const GameObject* skipObject = nullptr;
  bool useReflections = true;
  // Mirrors draw meshes' cheap stand-ins (GpuCache::Proxy).
  bool useProxies = false;
};

struct DrawItem {
  SurfaceProgram* program;
  const Material* material;
  GpuMesh* gpu;
  int submesh;
  // Index into the frame's reflections, or -1.
  int reflection;
  bool receiveShadows;
  int queue;
  float distance;
  uint32_t order;
  Matrix4x4 matrix;
};

// Consecutive instances of one item's mesh and material in the instance buffer.
struct Batch {
  const DrawItem* item;
  int first;
  int count;
};

struct ReflectionPass {
  PlanarReflection* component;
  GpuTarget* target;
};

// Values every surface program reads, gathered once a frame.
struct FrameGlobals {
  GLuint skyCube = 0;
  GLuint fogCube = 0;
  GLuint reflCube = 0;
  bool fullPath = false;
  bool fog = false;
  float fogStart = 0;
  float fogEnd = 0;
  Color fogColor;
  Vector3 lightDirection{0, 1, 0};
  Vector3 lightColor{0, 0, 0};
  float time = 0;
};

struct ShadowState {
  GLuint framebuffer = 0;
  GLuint depth = 0;
  int size = 0;
  bool active = false;
  Matrix4x4 matrix{1};
  float strength = 0;
  float normalBias = 0;
};

class FrameRenderer {
 public:
  bool Initialize();
  void Shutdown();
  void Render();
  const FrameStats& stats() const { return stats_; }

 private:
  void GatherGlobals();
  // What the shadow map and mirrors draw for a renderer's mesh: the cheap proxy for mesh
  // renderers (shared meshes that seldom change); generated geometry draws itself.
  GpuMesh* StandIn(const Renderer& renderer, const Mesh& mesh);
  // Graphics_shadows.cpp
  void RenderShadows(const Camera& camera, const Light& light);
  void EnsureShadowMap(int size);
  // Graphics_reflection.cpp
  void RenderReflections(const Camera& camera);
  // Graphics_draw.cpp
  void RenderView(const ViewSetup& view);
  void Clear(const ViewSetup& view);
  void Collect(const ViewSetup& view);
  void BuildBatches(const std::vector<DrawItem>& items, bool instancing);
  void DrawBatches(const ViewSetup& view, size_t from, size_t to);
  void BeginProgram(SurfaceProgram& program, const ViewSetup& view);
  void DrawSky(const ViewSetup& view);
  void CameraView(const Camera& camera, ViewSetup& out);

  ShaderPrograms programs_;
  GpuCache cache_;
  FrameStats stats_;
  FrameGlobals globals_;
  ShadowState shadow_;
  std::vector<ReflectionPass> reflections_;
  std::vector<Camera*> cameras_;
  std::vector<DrawItem> opaque_;
  std::vector<DrawItem> transparent_;
  std::vector<Batch> batches_;
  std::vector<Matrix4x4> instances_;
  // Objects already warned about for drawing without a material.
  std::vector<std::string> warnedNoMaterial_;
  uint64_t pass_ = 0;
  uint64_t frame_ = 0;
};

// The six planes of a view-projection's frustum, and a seventh that keeps what lies in front
// of a clip plane (a mirror's); a box wholly outside one is not drawn.
struct Frustum {
  Vector4 planes[7];
  explicit Frustum(const Matrix4x4& viewProjection, const Vector4& clipPlane = {0, 0, 0, 1});
  bool Intersects(const Bounds& box) const;
};
