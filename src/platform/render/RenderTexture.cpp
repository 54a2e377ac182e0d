/*
 * Sets up clamped, bilinear sampling, and marks the texture changed only when its size differs.
 */
#include "platform/render/RenderTexture.h"

RenderTexture::RenderTexture(int w, int h) {
  width = w;
  height = h;
  wrap = TextureWrap::Clamp;
  filter = TextureFilter::Bilinear;
}

void RenderTexture::SetSize(int w, int h) {
  if (w == width && h == height) return;
  width = w;
  height = h;
  MarkChanged();
}
