/*
 * Runs the interface's frame behind static functions that forward to a single heap-held State,
 * which exists from a successful Initialize until Shutdown. A frame collects the root canvases'
 * draw items and rebuilds geometry whose fingerprint changed, sends the changed atlas rows, draws
 * world-space and then overlay canvases, and last drops buffers that went unused. Building has to
 * finish before the atlas upload and the upload before drawing, because all canvases share one
 * atlas page. The frame counter ages the buffers, and the statistics restart with each frame.
 */
#include "platform/ui/CanvasRenderer.h"

#include <algorithm>
#include <cstddef>
#include <memory>

#include "platform/base/Debug.h"
#include "platform/base/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/PlayerLoop.h"
#include "platform/ui/CanvasRenderer_internal.h"

namespace {

constexpr int kAtlasSize = 1024;
// A canvas not seen for this many frames gives its buffers back.
constexpr uint64_t kForgetAfterFrames = 120;

class UISystem final : public EngineSystem {
 public:
  void Render() override { CanvasRenderer::RenderFrame(); }
};

// The player loop holds the address of `system`, so a State must stay at one place in memory from
// AddSystem until RemoveSystem.
struct State {
  UIRenderer renderer;
  UISystem system;
};

// A function-local static is built on first use, so callers do not depend on the initialisation
// order of other statics.
std::unique_ptr<State>& Current() {
  static std::unique_ptr<State> state;
  return state;
}

// Canvas pixels of a screen-space canvas to GL clip space.
Matrix4x4 ScreenCanvasToClip(const Canvas& canvas) {
  // Example: at scale 2 on a screen 1080 wide, canvas x 540 becomes 2 * 2 / 1080 * 540 - 1 = 1,
  // the right edge; x 0 becomes -1, the left edge.
  const float scale = canvas.scaleFactor();
  // At least 1, so a screen reported with no size does not divide by zero.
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
    // Releases whatever was created before the failure. Current() stays null, so a later call
    // starts again from nothing.
    state->renderer.Shutdown();
    Debug::LogWarning("UI: the interface's shaders do not build; it will not be drawn");
    return false;
  }
  // The address registered here stays valid across the move below: moving the unique_ptr does not
  // move the State it owns.
  PlayerLoop::AddSystem(&state->system);
  Current() = std::move(state);
  return true;
}

void CanvasRenderer::Shutdown() {
  if (Current() == nullptr) return;
  // Unregistered before the State is freed, or the loop would be left with a dangling pointer.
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
  // All zeros, and static because the function returns a reference.
  static const UIFrameStats kNone;
  return Current() != nullptr ? Current()->renderer.stats() : kNone;
}

UIRenderer::UIRenderer()
    : page_(kAtlasSize, kAtlasSize), sprites_(page_), font_(page_), batch_(font_, sprites_) {}

bool UIRenderer::Initialize() {
  font_.Load();
  return draw_.Initialize(page_.width(), page_.height());
}

void UIRenderer::Shutdown() {
  // The buffers go first, while draw_ is still up to delete them.
  for (CanvasBuffers& c : canvases_)
    draw_.DeleteBuffer(c.gpu);
  canvases_.clear();
  draw_.Shutdown();
}

// The reference points into canvases_, so a later call that appends an entry can invalidate it.
// Use it before asking for another canvas.
UIRenderer::CanvasBuffers& UIRenderer::BuffersFor(Canvas& canvas) {
  for (CanvasBuffers& c : canvases_) {
    if (c.canvas.get() == &canvas) return c;
  }
  CanvasBuffers& c = canvases_.emplace_back();
  c.canvas = &canvas;
  c.gpu = draw_.CreateBuffer();
  return c;
}

bool UIRenderer::Prepare(CanvasBuffers& buffers) {
  // Stamped even when nothing is rebuilt, since ReleaseUnused measures age from here.
  buffers.lastFrame = frame_;
  buffers.canvas->CollectDrawItems(items_);
  const uint64_t fingerprint = batch_.Fingerprint(items_);
  // `built` forces the first build, even if the new fingerprint happens to equal the initial 0.
  if (!buffers.built || fingerprint != buffers.fingerprint) {
    batch_.Build(items_);
    const size_t bytes = draw_.Upload(buffers.gpu, batch_.vertices());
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
  draw_.UploadAtlasRows(page_.pixels().data(), yMin, yMax);
  // Four bytes a texel, yMax exclusive: rows 10 to 42 of a 1024-wide page count 32 * 1024 * 4 =
  // 131072 bytes.
  stats_.uploadBytes += static_cast<int64_t>(yMax - yMin) * page_.width() * 4;
}

void UIRenderer::Draw(const CanvasBuffers& buffers, const Matrix4x4& toClip) {
  draw_.Draw(buffers.gpu, buffers.ranges, buffers.usesStencil, toClip, stats_.drawCalls,
             stats_.quads);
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
  // A main camera that renders into a texture does not show its view on the screen, so world
  // canvases are left out then too.
  return main.targetTexture == nullptr;
}

void UIRenderer::ReleaseUnused() {
  canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(),
                                 [&](CanvasBuffers& c) {
                                   // A canvas last prepared in frame 100 keeps its buffer through
                                   // frame 219 and loses it in frame 220. An entry whose canvas is
                                   // gone goes at once. lastFrame is never ahead of frame_, so the
                                   // unsigned subtraction cannot wrap.
                                   if (c.canvas && frame_ - c.lastFrame < kForgetAfterFrames)
                                     return false;
                                   draw_.DeleteBuffer(c.gpu);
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
    // A skipped world canvas is not stamped either, so its buffer ages out while the scene stays
    // hidden.
    if (canvas->renderMode == Canvas::RenderMode::WorldSpace && !worldVisible) continue;
    Prepare(BuffersFor(*canvas));
  }
  UploadAtlas();

  draw_.BeginFrame();
  if (worldVisible) {
    draw_.BeginWorld(main->pixelRect());
    const Matrix4x4 viewProjection = main->projectionMatrix() * main->worldToCameraMatrix();
    for (Canvas* canvas : roots_) {
      if (canvas->renderMode != Canvas::RenderMode::WorldSpace) continue;
      // The mask has one bit per layer: a canvas on layer 5 needs bit 1 << 5 = 32.
      if ((main->cullingMask & (1 << canvas->gameObject()->layer())) == 0) continue;
      const CanvasBuffers& buffers = BuffersFor(*canvas);
      stats_.canvases += 1;
      // Read right to left: canvas pixels to world, then to the camera's view, then to clip space.
      Draw(buffers, viewProjection * canvas->WorldMatrix(*main));
    }
  }

  draw_.BeginScreen(Screen::width, Screen::height);
  // Drawn in list order, so later canvases cover earlier ones; EventSystem::RaycastAll walks its
  // list backwards to match.
  for (Canvas* canvas : roots_) {
    if (canvas->renderMode != Canvas::RenderMode::ScreenSpaceOverlay) continue;
    const CanvasBuffers& buffers = BuffersFor(*canvas);
    if (buffers.ranges.empty()) continue;
    stats_.canvases += 1;
    Draw(buffers, ScreenCanvasToClip(*canvas));
  }

  draw_.EndFrame();
  ReleaseUnused();
}
