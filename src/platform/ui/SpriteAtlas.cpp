/*
 * Reserves a cell in the atlas page for each built-in sprite, paints them all once in the
 * constructor, then seals the page. Lookups by name or text index afterwards return pointers into
 * the atlas's own array, so they last as long as the atlas.
 */
#include "platform/ui/SpriteAtlas.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/SpriteAtlas_internal.h"

namespace {

// Must keep the order of SpriteAtlas::Id, since Find uses the position here as the index into
// sprites_.
constexpr std::array<std::string_view, SpriteAtlas::Count> kNames = {"UI/white", "UI/circle",
                                                                     "UI/coin", "UI/gem", "UI/ad"};

void DrawWhite(AtlasPage& page, const Sprite& s) {
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      uint8_t* p = page.PixelAt(s.x + x, s.y + y);
      p[0] = p[1] = p[2] = p[3] = 255;
    }
  }
}

// Alpha is 0.5 on the disc's edge and falls by 0.5 over kCircleSpread texels either side.
void DrawCircleField(AtlasPage& page, const Sprite& s) {
  const float centre = static_cast<float>(s.width) * 0.5f;
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      const float d =
          std::hypot(static_cast<float>(x) + 0.5f - centre, static_cast<float>(y) + 0.5f - centre);
      // With radius 56 and spread 8, alpha is 1 at d = 48, 0.25 at d = 60 and 0 from d = 64.
      const float a =
          std::clamp(0.5f + (SpriteAtlas::kCircleRadius - d) / (2.0f * SpriteAtlas::kCircleSpread),
                     0.0f, 1.0f);
      uint8_t* p = page.PixelAt(s.x + x, s.y + y);
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(std::lround(a * 255.0f));
    }
  }
}

}  // namespace

SpriteAtlas::SpriteAtlas(AtlasPage& page) {
  constexpr int kIcon = sprite_art::kIconSize;
  constexpr int kCircle = static_cast<int>(2.0f * (kCircleRadius + kCircleSpread));
  const int sizes[Count] = {4, kCircle, kIcon, kIcon, kIcon};
  for (int i = 0; i < Count; ++i) {
    Sprite& s = sprites_[static_cast<size_t>(i)];
    s.width = s.height = sizes[i];
    // Sets the cell's position, which the drawing below relies on.
    page.Allocate(s.width, s.height, s.x, s.y);
  }
  sprites_[Circle].distanceField = true;
  // Half of the 128-texel cell, so the four corners meet in the middle.
  sprites_[Circle].border = static_cast<float>(kCircle) * 0.5f;
  DrawWhite(page, sprites_[White]);
  DrawCircleField(page, sprites_[Circle]);
  sprite_art::DrawCoin(page, sprites_[Coin].x, sprites_[Coin].y);
  sprite_art::DrawGem(page, sprites_[Gem].x, sprites_[Gem].y);
  sprite_art::DrawAd(page, sprites_[Ad].x, sprites_[Ad].y);
  page.Seal();
}

const Sprite* SpriteAtlas::Find(std::string_view name) const {
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return &sprites_[i];
  }
  return nullptr;
}

const Sprite* SpriteAtlas::ForTextIndex(int index) const {
  // Relies on Coin, Gem and Ad being consecutive in Id: index 1 is Coin + 1, the gem.
  if (index < 0 || index > 2) return nullptr;
  return &sprites_[static_cast<size_t>(Coin + index)];
}
