#pragma once
// Versions of render data (meshes, textures, cube maps, materials) come from one counter, so
// no two objects ever share one: the GPU cache, keyed by address and version, never mistakes
// a new object at a freed address for the old one.

#include <cstdint>

uint64_t NextRenderDataVersion();
