#pragma once
// Internal to the interface's drawing: the atlas, the batch and the GPU buffers of each root
// canvas.

#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/CanvasDraw.h"
#include "platform/scene/Ref.h"
#include "platform/ui/AtlasPage.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/UIBatch.h"

class UIRenderer {
 public:
  UIRenderer();
  bool Initialize();
  void Shutdown();
  void Render();
  const UIFrameStats& stats() const { return stats_; }

 private:
  // One root canvas's GPU copy of its geometry.
  struct CanvasBuffers {
    Ref<Canvas> canvas;
    CanvasDraw::Buffer gpu;
    uint64_t fingerprint = 0;
    bool built = false;
    bool usesStencil = false;
    std::vector<UIDrawRange> ranges;
    uint64_t lastFrame = 0;
  };

  CanvasBuffers& BuffersFor(Canvas& canvas);
  // Collects, and rebuilds the geometry when it changed; false when there is nothing to draw.
  bool Prepare(CanvasBuffers& buffers);
  void UploadAtlas();
  void Draw(const CanvasBuffers& buffers, const Matrix4x4& toClip);
  void ReleaseUnused();
  bool WorldCanvasesVisible(const Camera& main);

  AtlasPage page_;
  SpriteAtlas sprites_;
  FontAtlas font_;
  UIBatch batch_;
  std::vector<UIDrawItem> items_;
  std::vector<Canvas*> roots_;
  std::vector<Camera*> cameras_;
  std::vector<CanvasBuffers> canvases_;
  CanvasDraw draw_;
  uint64_t frame_ = 0;
  UIFrameStats stats_;
};
