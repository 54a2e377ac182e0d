#pragma once
// What the renderer did in the last frame, for benchmarks, tests and the frame-rate rule.
// Every pass counts: shadow map, planar reflection and the cameras.

#include <cstdint>

struct FrameStats {
  int drawCalls = 0;
  // Of drawCalls, those that drew more than one instance.
  int instancedDrawCalls = 0;
  int triangles = 0;
  // Shadow map, reflection and camera passes.
  int passes = 0;
  // Bytes written into GPU buffers this frame: meshes uploaded or rewritten, instance data.
  int64_t bufferBytes = 0;
  // Bytes held in GPU buffers after the frame.
  int64_t residentBufferBytes = 0;
};
