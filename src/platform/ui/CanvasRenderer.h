#pragma once
// Draws the user interface on the GL targets, after the cameras every frame: world-space
// canvases first, into the main camera's view with depth (labels in the 3D scene hide behind
// what stands in front of them), then the screen-space canvases over everything in sorting
// order. Each root canvas keeps its own vertex buffer and is rebuilt only when its
// fingerprint (layout, colours, texts, images) changed; it is drawn in one call per run of
// equal mask state, all from one atlas of sprites and signed-distance glyphs.

#include <cstdint>

struct UIFrameStats {
  int canvases = 0;
  int drawCalls = 0;
  int quads = 0;
  // Canvases whose geometry was built again this frame.
  int rebuilt = 0;
  // Vertex bytes and atlas texels sent to the GPU this frame.
  int64_t uploadBytes = 0;
};

class CanvasRenderer {
 public:
  // Needs a current GLES 3 context (after Graphics::Initialize, so the interface draws after
  // the cameras). False, with a warning, when the shaders do not build.
  static bool Initialize();
  // Frees the GPU objects while the context is still current.
  static void Shutdown();
  static bool isInitialized();

  // Draws every canvas. The player loop calls it; tests and benchmarks may too.
  static void RenderFrame();
  static const UIFrameStats& stats();
};
