#pragma once
// Internal to the interface's GL drawing: the program, the atlas texture and the buffers of
// each root canvas.

#include <GLES3/gl3.h>

#include <vector>

#include "platform/render/Camera.h"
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
    GLuint vao = 0, vbo = 0;
    size_t capacity = 0;
    uint64_t fingerprint = 0;
    bool built = false;
    bool usesStencil = false;
    std::vector<UIDrawRange> ranges;
    uint64_t lastFrame = 0;
  };

  CanvasBuffers& BuffersFor(Canvas& canvas);
  // Collects, and rebuilds the geometry when it changed; false when there is nothing to draw.
  bool Prepare(CanvasBuffers& buffers);
  void EnsureQuadIndices(size_t quads);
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
  GLuint program_ = 0, atlas_ = 0, indices_ = 0;
  GLint toClipLocation_ = -1, atlasLocation_ = -1;
  size_t indexQuads_ = 0;
  uint64_t frame_ = 0;
  UIFrameStats stats_;
};
