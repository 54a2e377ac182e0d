#pragma once
// The forward renderer on OpenGL ES 3.0. A GL target (window or offscreen) starts it once its
// context is current; from then on every frame of the player loop draws:
//   1. the sun's shadow map (quality 0, a light with shadows),
//   2. each planar reflection (quality 0),
//   3. each enabled camera in depth order, onto the screen or its target texture: clear,
//      opaque objects (identical mesh and material drawn as one instanced call), the sky
//      cube, then transparent objects back to front.
// Meshes and textures are uploaded on first use and when their version changes.

#include "platform/render/FrameStats.h"

class Graphics {
 public:
  // Needs a current GLES 3 context. False (with a warning) when the shaders cannot be built.
  static bool Initialize();
  // Frees every GPU object while the context is still current.
  static void Shutdown();
  static bool isInitialized();

  // Draws every camera. The player loop calls it; tests and benchmarks may too.
  static void RenderFrame();
  static const FrameStats& stats();
};
