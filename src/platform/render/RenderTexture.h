#pragma once
// A texture cameras draw into: colour plus a depth buffer. Set it as a camera's
// targetTexture, and as a material's texture to show what was drawn. The GPU side is made on
// first use and again when the size changes. Its rows run from the bottom, as drawn, so on a
// mesh whose uvs put v = 0 at the image's top it shows upside down; screen-space lookups
// (reflections) read it as it is.

#include "platform/render/Texture.h"

class RenderTexture : public Texture {
 public:
  RenderTexture(int w, int h);

  // Changes the size; the contents are lost.
  void SetSize(int w, int h);
};
