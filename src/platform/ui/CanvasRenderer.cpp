#include "platform/ui/CanvasRenderer.h"

#include <algorithm>
#include <cstddef>
#include <memory>

#include "platform/base/Debug.h"
#include "platform/base/Screen.h"
#include "platform/render/GlProgram_internal.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/PlayerLoop.h"
#include "platform/ui/CanvasRenderer_internal.h"

namespace {

constexpr int kAtlasSize = 1024;
// A canvas not seen for this many frames gives its buffers back.
constexpr uint64_t kForgetAfterFrames = 120;

const char* const kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_style;
layout(location = 4) in vec4 a_clip;
uniform mat4 u_toClip;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_style;
out vec4 v_clip;
out vec2 v_canvas;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_style = a_style;
  v_clip = a_clip;
  v_canvas = a_position;
  gl_Position = u_toClip * vec4(a_position, 0.0, 1.0);
}
)";

// Distance fields are cut at their edge value with a ramp one screen pixel wide (from the
// field's own slope), so glyphs and rounded corners stay sharp at any scale.
const char* const kFragmentShader = R"(#version 300 es
precision highp float;
uniform sampler2D u_atlas;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_style;
in vec4 v_clip;
in vec2 v_canvas;
out vec4 o_color;
void main() {
  if (any(lessThan(v_canvas, v_clip.xy)) || any(greaterThanEqual(v_canvas, v_clip.zw))) discard;
  vec4 texel = texture(u_atlas, v_uv);
  vec4 color;
  if (v_style.x < 0.5) {
    color = texel * v_color;
  } else {
    float ramp = max(fwidth(texel.a) * 0.7, 0.004) + v_style.z;
    float coverage = smoothstep(v_style.y - ramp, v_style.y + ramp, texel.a);
    color = vec4(v_color.rgb, v_color.a * coverage);
  }
  // Nothing visible: leave the stencil alone too, so masks take the shape of their graphic.
  if (color.a < 0.004) discard;
  o_color = color;
}
)";

class UISystem final : public EngineSystem {
 public:
  void Render() override { CanvasRenderer::RenderFrame(); }
};

struct State {
  UIRenderer renderer;
  UISystem system;
};

std::unique_ptr<State>& Current() {
  static std::unique_ptr<State> state;
  return state;
}

// Canvas pixels of a screen-space canvas to GL clip space.
Matrix4x4 ScreenCanvasToClip(const Canvas& canvas) {
  const float scale = canvas.scaleFactor();
  const float w = static_cast<float>(std::max(Screen::width, 1));
  const float h = static_cast<float>(std::max(Screen::height, 1));
  Matrix4x4 m(1.0f);
  m[0][0] = 2.0f * scale / w;
  m[1][1] = 2.0f * scale / h;
  m[3][0] = -1.0f;
  m[3][1] = -1.0f;
  return m;
}

}  // namespace

bool CanvasRenderer::Initialize() {
  if (Current() != nullptr) return true;
  auto state = std::make_unique<State>();
  if (!state->renderer.Initialize()) {
    state->renderer.Shutdown();
    Debug::LogWarning("UI: the interface's shaders do not build; it will not be drawn");
    return false;
  }
  PlayerLoop::AddSystem(&state->system);
  Current() = std::move(state);
  return true;
}

void CanvasRenderer::Shutdown() {
  if (Current() == nullptr) return;
  PlayerLoop::RemoveSystem(&Current()->system);
  Current()->renderer.Shutdown();
  Current().reset();
}

bool CanvasRenderer::isInitialized() {
  return Current() != nullptr;
}

void CanvasRenderer::RenderFrame() {
  if (Current() != nullptr) Current()->renderer.Render();
}

const UIFrameStats& CanvasRenderer::stats() {
  static const UIFrameStats kNone;
  return Current() != nullptr ? Current()->renderer.stats() : kNone;
}

UIRenderer::UIRenderer()
    : page_(kAtlasSize, kAtlasSize), sprites_(page_), font_(page_), batch_(font_, sprites_) {}

bool UIRenderer::Initialize() {
  font_.Load();
  program_ = Link(CompileStage(GL_VERTEX_SHADER, {kVertexShader}, "UI"),
                  CompileStage(GL_FRAGMENT_SHADER, {kFragmentShader}, "UI"), "UI");
  if (program_ == 0) return false;
  toClipLocation_ = glGetUniformLocation(program_, "u_toClip");
  atlasLocation_ = glGetUniformLocation(program_, "u_atlas");

  glGenTextures(1, &atlas_);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, page_.width(), page_.height(), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenBuffers(1, &indices_);
  return true;
}

void UIRenderer::Shutdown() {
  for (CanvasBuffers& c : canvases_) {
    glDeleteVertexArrays(1, &c.vao);
    glDeleteBuffers(1, &c.vbo);
  }
  canvases_.clear();
  glDeleteBuffers(1, &indices_);
  glDeleteTextures(1, &atlas_);
  glDeleteProgram(program_);
  indices_ = atlas_ = program_ = 0;
}

UIRenderer::CanvasBuffers& UIRenderer::BuffersFor(Canvas& canvas) {
  for (CanvasBuffers& c : canvases_) {
    if (c.canvas.get() == &canvas) return c;
  }
  CanvasBuffers& c = canvases_.emplace_back();
  c.canvas = &canvas;
  glGenVertexArrays(1, &c.vao);
  glGenBuffers(1, &c.vbo);
  glBindVertexArray(c.vao);
  glBindBuffer(GL_ARRAY_BUFFER, c.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
  const auto stride = static_cast<GLsizei>(sizeof(UIVertex));
  const auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UIVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UIVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(UIVertex, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(UIVertex, mode)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(UIVertex, clipMinX)));
  glBindVertexArray(0);
  return c;
}

void UIRenderer::EnsureQuadIndices(size_t quads) {
  if (quads <= indexQuads_) return;
  size_t grown = std::max<size_t>(quads, indexQuads_ * 2);
  grown = std::max<size_t>(grown, 1024);
  std::vector<uint32_t> data(grown * 6);
  for (size_t q = 0; q < grown; ++q) {
    const auto base = static_cast<uint32_t>(q * 4);
    const uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    std::copy(quad, quad + 6, data.begin() + static_cast<ptrdiff_t>(q * 6));
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(uint32_t)),
               data.data(), GL_STATIC_DRAW);
  indexQuads_ = grown;
}

bool UIRenderer::Prepare(CanvasBuffers& buffers) {
  buffers.lastFrame = frame_;
  buffers.canvas->CollectDrawItems(items_);
  const uint64_t fingerprint = batch_.Fingerprint(items_);
  if (!buffers.built || fingerprint != buffers.fingerprint) {
    batch_.Build(items_);
    const auto& vertices = batch_.vertices();
    const size_t bytes = vertices.size() * sizeof(UIVertex);
    glBindBuffer(GL_ARRAY_BUFFER, buffers.vbo);
    // A fresh store each time (same size, so the driver recycles it): writing into the one the
    // previous frame still draws from would wait for the GPU.
    if (bytes > buffers.capacity) buffers.capacity = bytes + bytes / 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buffers.capacity), nullptr,
                 GL_DYNAMIC_DRAW);
    if (bytes > 0)
      glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
    EnsureQuadIndices(vertices.size() / 4);
    buffers.ranges.assign(batch_.ranges().begin(), batch_.ranges().end());
    buffers.usesStencil = batch_.usesStencil();
    // The page may have been cleared while this canvas was built: fingerprint it afresh.
    buffers.fingerprint = batch_.Fingerprint(items_);
    buffers.built = true;
    stats_.rebuilt += 1;
    stats_.uploadBytes += static_cast<int64_t>(bytes);
  }
  return !buffers.ranges.empty();
}

void UIRenderer::UploadAtlas() {
  int yMin = 0, yMax = 0;
  if (!page_.TakeDirtyRows(yMin, yMax)) return;
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  const uint8_t* rows = page_.pixels().data() + static_cast<size_t>(yMin) * page_.width() * 4;
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, yMin, page_.width(), yMax - yMin, GL_RGBA, GL_UNSIGNED_BYTE,
                  rows);
  stats_.uploadBytes += static_cast<int64_t>(yMax - yMin) * page_.width() * 4;
}

void UIRenderer::Draw(const CanvasBuffers& buffers, const Matrix4x4& toClip) {
  glUniformMatrix4fv(toClipLocation_, 1, GL_FALSE, &toClip[0][0]);
  glBindVertexArray(buffers.vao);
  if (buffers.usesStencil) {
    glStencilMask(0xFF);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
  }
  for (const UIDrawRange& range : buffers.ranges) {
    if (range.stencil == UIDrawRange::Stencil::Off) {
      glDisable(GL_STENCIL_TEST);
    } else {
      glEnable(GL_STENCIL_TEST);
      glStencilFunc(GL_EQUAL, range.stencilRef, 0xFF);
      const GLenum pass = range.stencil == UIDrawRange::Stencil::Increment   ? GL_INCR
                          : range.stencil == UIDrawRange::Stencil::Decrement ? GL_DECR
                                                                             : GL_KEEP;
      glStencilOp(GL_KEEP, GL_KEEP, pass);
      glStencilMask(pass == GL_KEEP ? 0x00 : 0xFF);
    }
    const GLboolean color = range.colorWrite ? GL_TRUE : GL_FALSE;
    glColorMask(color, color, color, color);
    glDrawElements(
        GL_TRIANGLES, static_cast<GLsizei>(range.quadCount * 6), GL_UNSIGNED_INT,
        reinterpret_cast<const void*>(static_cast<size_t>(range.firstQuad) * 6 * sizeof(uint32_t)));
    stats_.drawCalls += 1;
    stats_.quads += static_cast<int>(range.quadCount);
  }
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_STENCIL_TEST);
  glStencilMask(0xFF);
}

bool UIRenderer::WorldCanvasesVisible(const Camera& main) {
  // A later camera that clears the screen's colour (a full-screen backdrop) hides the scene
  // and every label in it.
  Camera::GetAllCameras(cameras_);
  for (const Camera* camera : cameras_) {
    if (camera == &main || camera->depth <= main.depth || camera->targetTexture != nullptr)
      continue;
    if (camera->clearFlags == Camera::ClearFlags::Skybox ||
        camera->clearFlags == Camera::ClearFlags::SolidColor)
      return false;
  }
  return main.targetTexture == nullptr;
}

void UIRenderer::ReleaseUnused() {
  canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(),
                                 [&](CanvasBuffers& c) {
                                   if (c.canvas && frame_ - c.lastFrame < kForgetAfterFrames)
                                     return false;
                                   glDeleteVertexArrays(1, &c.vao);
                                   glDeleteBuffers(1, &c.vbo);
                                   return true;
                                 }),
                  canvases_.end());
}

void UIRenderer::Render() {
  stats_ = UIFrameStats{};
  ++frame_;
  Canvas::GetRootCanvases(roots_);
  const Camera* main = Camera::main();
  const bool worldVisible = main != nullptr && WorldCanvasesVisible(*main);

  // Build first: laying text out may add glyphs, which the atlas upload then carries.
  for (Canvas* canvas : roots_) {
    if (canvas->renderMode == Canvas::RenderMode::WorldSpace && !worldVisible) continue;
    Prepare(BuffersFor(*canvas));
  }
  UploadAtlas();

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glUseProgram(program_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glUniform1i(atlasLocation_, 0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);

  if (worldVisible) {
    const Rect view = main->pixelRect();
    glViewport(static_cast<GLint>(view.x), static_cast<GLint>(view.y),
               static_cast<GLsizei>(view.width), static_cast<GLsizei>(view.height));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    const Matrix4x4 viewProjection = main->projectionMatrix() * main->worldToCameraMatrix();
    for (Canvas* canvas : roots_) {
      if (canvas->renderMode != Canvas::RenderMode::WorldSpace) continue;
      if ((main->cullingMask & (1 << canvas->gameObject()->layer())) == 0) continue;
      const CanvasBuffers& buffers = BuffersFor(*canvas);
      stats_.canvases += 1;
      Draw(buffers, viewProjection * canvas->WorldMatrix(*main));
    }
  }

  glViewport(0, 0, Screen::width, Screen::height);
  glDisable(GL_DEPTH_TEST);
  for (Canvas* canvas : roots_) {
    if (canvas->renderMode != Canvas::RenderMode::ScreenSpaceOverlay) continue;
    const CanvasBuffers& buffers = BuffersFor(*canvas);
    if (buffers.ranges.empty()) continue;
    stats_.canvases += 1;
    Draw(buffers, ScreenCanvasToClip(*canvas));
  }

  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  ReleaseUnused();
}
