#pragma once
// The icon pictures of SpriteAtlas, painted with supersampled shapes into a square cell.

#include "platform/ui/AtlasPage.h"

namespace sprite_art {

constexpr int kIconSize = 128;

// Each paints a kIconSize cell whose top-left texel is (x, y).
void DrawCoin(AtlasPage& page, int x, int y);
void DrawGem(AtlasPage& page, int x, int y);
void DrawAd(AtlasPage& page, int x, int y);

}  // namespace sprite_art
