#pragma once
// The GL side of the interface's drawing: one program, one RGBA atlas texture, a vertex buffer
// per root canvas, and one draw per run of equal mask state. The interface builds the quads
// (UIBatch); only this module speaks GL.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/Math.h"
#include "platform/base/Rect.h"

struct UIVertex {
  float x = 0, y = 0;
  float u = 0, v = 0;
  uint8_t r = 255, g = 255, b = 255, a = 255;
  // mode: 0 the texel's colours, 255 a distance field in alpha; edge: the field value drawn
  // as the edge (128: the shape's own outline; lower grows it); softness: extra blur.
  uint8_t mode = 0, edge = 128, softness = 0, unused = 0;
  // Fragments outside this rectangle (canvas pixels) are dropped: RectMask2D clipping.
  float clipMinX = 0, clipMinY = 0, clipMaxX = 0, clipMaxY = 0;
};

struct UIDrawRange {
  enum class Stencil : uint8_t {
    Off,        // no mask around
    Test,       // drawn where the stencil equals `stencilRef`
    Increment,  // a mask's shape adds one where the stencil equals `stencilRef`
    Decrement,  // a mask's shape takes that one away again
  };
  uint32_t firstQuad = 0;
  uint32_t quadCount = 0;
  Stencil stencil = Stencil::Off;
  int stencilRef = 0;
  bool colorWrite = true;
};

class CanvasDraw {
 public:
  // One canvas's vertices on the GPU (GL names).
  struct Buffer {
    uint32_t vao = 0, vbo = 0;
    size_t capacity = 0;
  };

  // Needs a current GLES 3 context; false when the program does not build.
  bool Initialize(int atlasWidth, int atlasHeight);
  void Shutdown();

  Buffer CreateBuffer();
  void DeleteBuffer(Buffer& buffer);
  // Replaces the buffer's vertices (quads of four); the bytes sent.
  size_t Upload(Buffer& buffer, const std::vector<UIVertex>& vertices);
  // Rows yMin .. yMax - 1 of the atlas, `pixels` being the whole page, row after row.
  void UploadAtlasRows(const uint8_t* pixels, int yMin, int yMax);

  // Program, atlas and blending for the frame's canvases.
  void BeginFrame();
  // World-space canvases: into the camera's viewport, behind what stands in front of them.
  void BeginWorld(const Rect& viewport);
  // Screen-space canvases: the whole screen, over everything.
  void BeginScreen(int width, int height);
  // The ranges of `buffer`; adds the draw calls and quads to the counts.
  void Draw(const Buffer& buffer, const std::vector<UIDrawRange>& ranges, bool usesStencil,
            const Matrix4x4& toClip, int& drawCalls, int& quads);
  void EndFrame();

 private:
  void EnsureQuadIndices(size_t quads);

  uint32_t program_ = 0, atlas_ = 0, indices_ = 0;
  int toClipLocation_ = -1, atlasLocation_ = -1;
  int atlasWidth_ = 0, atlasHeight_ = 0;
  size_t indexQuads_ = 0;
};
