#pragma once
// Pieces shared by the texture and sky recipes: hashing and noise, colour ramps and blends.

#include <cstdint>
#include <vector>

#include "platform/render/TextureRecipe.h"

namespace texture_detail {

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed);
float Hash01(uint32_t x, uint32_t y, uint32_t seed);
// Smooth value noise on a unit lattice; with period > 0 it repeats every `period` cells.
float ValueNoise(Vector2 p, int period, uint32_t seed);
float Fbm(Vector2 p, int period, int octaves, float persistence, uint32_t seed);
Color Ramp(const std::vector<ColorStop>& stops, float value);
Color Blend(const Color& below, const Color& layer, TextureBlend mode, float opacity);
uint8_t ToByte(float v);
// 0 below edge0, 1 above edge1, smooth between (edge0 < edge1).
float Smooth(float edge0, float edge1, float x);

// The emblem layer's colour at `uv` (transparent outside the shape).
Color PaintEmblem(const TextureLayer& layer, Vector2 uv, float pixel);

}  // namespace texture_detail
