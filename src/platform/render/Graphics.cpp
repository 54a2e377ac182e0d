/*
 * Owns the one running renderer, registers it with the player loop, and drives a frame from start
 * to finish. Render reads the global settings once, draws shadows and reflections first because
 * the camera views sample them, then turns each camera into a ViewSetup and hands it to
 * RenderView. The GPU cache is trimmed last, when no view still needs its entries. The GL calls
 * need a current context, from Initialize through to Shutdown.
 */
#include "platform/render/Graphics.h"

#include <array>
#include <memory>

#include "platform/base/Debug.h"
#include "platform/base/Screen.h"
#include "platform/render/Graphics_internal.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PlanarReflection.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shader.h"
#include "platform/scene/PlayerLoop.h"
#include "platform/scene/Time.h"

namespace {

class RenderSystem final : public EngineSystem {
 public:
  void Render() override { Graphics::RenderFrame(); }
};

struct State {
  FrameRenderer renderer;
  RenderSystem system;
};

// A null pointer means not initialized; the entry points below test for that.
std::unique_ptr<State>& Current() {
  static std::unique_ptr<State> state;
  return state;
}

Vector3 Rgb(const Color& c, float scale = 1.0f) {
  return Vector3(c.r, c.g, c.b) * scale;
}

}  // namespace

#ifndef NDEBUG
// GL can hold several error flags, so the first is kept for the log and the rest are drained, or
// they would be blamed on a later check.
void CheckGlErrors(const char* where) {
  GLenum error = glGetError();
  if (error == GL_NO_ERROR) return;
  while (glGetError() != GL_NO_ERROR) {
  }
  // Each place is reported once, so a broken state does not flood the log every frame.
  static std::array<const char*, 32> reported{};
  // Compares pointers, not text, and keeps them, so `where` must outlive the call, as a literal
  // does. Once 32 other places fill the table, a new one is logged each time it fails.
  for (const char*& slot : reported) {
    if (slot == where) return;
    if (slot == nullptr) {
      slot = where;
      break;
    }
  }
  Debug::LogWarning("GL error 0x", std::hex, error, " after ", where);
}
#endif

// Does nothing when already running. A failed start is cleaned up and leaves Current() null, so a
// later call can try again.
bool Graphics::Initialize() {
  if (Current() != nullptr) return true;
  auto state = std::make_unique<State>();
  if (!state->renderer.Initialize()) {
    state->renderer.Shutdown();
    Debug::LogWarning("Graphics: the built-in shaders do not build; nothing will be drawn");
    return false;
  }
  // The loop gets a raw pointer into *state; moving the unique_ptr afterwards does not move the
  // object, so the address stays valid.
  PlayerLoop::AddSystem(&state->system);
  Current() = std::move(state);
  return true;
}

void Graphics::Shutdown() {
  if (Current() == nullptr) return;
  // Unregister before the reset below, or the loop would keep a pointer to a destroyed system.
  PlayerLoop::RemoveSystem(&Current()->system);
  Current()->renderer.Shutdown();
  Current().reset();
}

bool Graphics::isInitialized() {
  return Current() != nullptr;
}

void Graphics::RenderFrame() {
  if (Current() != nullptr) Current()->renderer.Render();
}

const FrameStats& Graphics::stats() {
  static const FrameStats kNone;
  return Current() != nullptr ? Current()->renderer.stats() : kNone;
}

bool FrameRenderer::Initialize() {
  if (!programs_.Initialize()) return false;
  cache_.Initialize();
  // RenderView binds shadow_.depth even in frames without shadows, so a map is requested up front.
  EnsureShadowMap(1);
  CheckGlErrors("renderer start-up");
  return true;
}

void FrameRenderer::Shutdown() {
  programs_.Shutdown();
  cache_.Shutdown();
  // GL ignores the name 0 here, so this also works after an Initialize that stopped at the
  // programs.
  glDeleteFramebuffers(1, &shadow_.framebuffer);
  glDeleteTextures(1, &shadow_.depth);
  shadow_ = ShadowState{};
}

void FrameRenderer::GatherGlobals() {
  FrameGlobals& g = globals_;
  g.skyCube = cache_.Cubemap(Shader::GetGlobalCubemap("_Skybox"));
  g.fogCube = cache_.Cubemap(Shader::GetGlobalCubemap("_FogCube"));
  Cubemap* refl = Shader::GetGlobalCubemap("_ReflCube");
  g.reflCube = cache_.Cubemap(refl != nullptr ? refl : RenderSettings::customReflection.get());
  g.fullPath = Shader::IsKeywordEnabled("ES3_SUPPORT");
  g.fog = RenderSettings::fog && !Shader::IsKeywordEnabled("EDITOR_MODE");
  g.fogStart = Shader::GetGlobalFloat("_FogStart", RenderSettings::fogStartDistance);
  g.fogEnd = Shader::GetGlobalFloat("_FogEnd", RenderSettings::fogEndDistance);
  g.fogColor = RenderSettings::fogColor;
  g.time = Time::time;
  const Light* sun = Light::sun();
  // Without a sun the light is black, but the direction is still a unit vector for the shaders.
  g.lightDirection = sun != nullptr ? sun->directionToLight() : Vector3(0, 1, 0);
  g.lightColor = sun != nullptr ? Rgb(sun->color, sun->intensity) : Vector3(0);
}

// Only mesh renderers may be replaced by a hull; other kinds keep their real mesh.
GpuMesh* FrameRenderer::StandIn(const Renderer& renderer, const Mesh& mesh) {
  if (dynamic_cast<const MeshRenderer*>(&renderer) != nullptr) return cache_.Proxy(mesh, stats_);
  return cache_.Mesh(mesh, stats_);
}

void FrameRenderer::Render() {
  stats_ = FrameStats{};
  ++frame_;
  GatherGlobals();
  Camera::GetAllCameras(cameras_);
  const Camera* main = Camera::main();
  Light* sun = Light::sun();

  // Cleared each frame: while it stays false, DrawBatches sends a shadow strength of 0.
  shadow_.active = false;
  if (main != nullptr && sun != nullptr && sun->shadows != LightShadows::None &&
      QualitySettings::shadowsEnabled()) {
    RenderShadows(*main, *sun);
  }
  reflections_.clear();
  if (QualitySettings::planarReflectionsEnabled()) {
    if (main != nullptr) RenderReflections(*main);
  } else {
    // Reflections switched off: give their textures back.
    for (PlanarReflection* reflection : PlanarReflection::allEnabled()) {
      if (reflection->texture() != nullptr) reflection->Prepare();
    }
  }

  if (cameras_.empty()) {
    // Nothing looks at the scene: an empty screen rather than last frame's leftovers.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, Screen::width, Screen::height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (Camera* camera : cameras_) {
    ViewSetup view;
    CameraView(*camera, view);
    // CameraView sets the width to 0 when the target texture has no usable framebuffer.
    if (view.viewport[2] <= 0 || view.viewport[3] <= 0) continue;
    RenderView(view);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindVertexArray(0);
  CheckGlErrors("frame");
  cache_.EndFrame(frame_);
  stats_.residentBufferBytes = cache_.residentBufferBytes();
}

void FrameRenderer::CameraView(const Camera& camera, ViewSetup& out) {
  out.view = camera.worldToCameraMatrix();
  out.projection = camera.projectionMatrix();
  out.viewProjection = out.projection * out.view;
  out.cameraPosition = camera.transform()->position();
  out.cullingMask = camera.cullingMask;
  out.clearFlags = camera.clearFlags;
  out.background = camera.backgroundColor;
  out.framebuffer = 0;
  if (camera.targetTexture != nullptr) {
    GpuTarget* target = cache_.Target(*camera.targetTexture);
    if (target == nullptr) {
      out.viewport[2] = 0;
      return;
    }
    out.framebuffer = target->framebuffer;
  }
  const Rect r = camera.pixelRect();
  out.viewport[0] = static_cast<int>(r.x);
  out.viewport[1] = static_cast<int>(r.y);
  out.viewport[2] = static_cast<int>(r.width);
  out.viewport[3] = static_cast<int>(r.height);
}

// A point is inside when -w <= x, y, z <= w in clip space. Each bound becomes a plane: x >= -w is
// (row 3 + row 0) · p >= 0. The planes are not normalized, which is fine because Intersects looks
// only at the sign.
Frustum::Frustum(const Matrix4x4& m, const Vector4& clipPlane) {
  // Rows of the matrix (glm stores columns).
  const auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  planes[0] = row(3) + row(0);
  planes[1] = row(3) - row(0);
  planes[2] = row(3) + row(1);
  planes[3] = row(3) - row(1);
  planes[4] = row(3) + row(2);
  planes[5] = row(3) - row(2);
  planes[6] = clipPlane;
}

// Tests the box corner farthest along each plane's normal. With normal (1, 0, 0) and w 5, a box
// centred at x = -7 with extent 1 gives -7 + 5 + 1 = -1 and is culled; extent 3 gives 1 and stays.
// A box outside the frustum but not wholly behind any single plane is kept.
bool Frustum::Intersects(const Bounds& box) const {
  for (const Vector4& p : planes) {
    const Vector3 n(p);
    const float reach = glm::dot(glm::abs(n), box.extents);
    if (glm::dot(n, box.center) + p.w + reach < 0.0f) return false;
  }
  return true;
}
