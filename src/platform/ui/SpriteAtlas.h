#pragma once
// The interface's built-in sprites, drawn into the shared atlas page at start-up so no image
// file is needed: "UI/white", "UI/circle" (a distance-field disc: with a nine-slice border of
// its radius it draws rounded rectangles sharp at any size), and the icons "UI/coin",
// "UI/gem" and "UI/ad", which rich text also places by index (<sprite=0> coin, 1 gem, 2 ad).

#include <array>
#include <string_view>

#include "platform/ui/AtlasPage.h"
#include "platform/ui/RectTransform.h"

struct Sprite {
  // Texel rectangle in the page.
  int x = 0, y = 0, width = 0, height = 0;
  // Nine-slice borders in texels (left, bottom, right, top).
  float border = 0.0f;
  // The alpha channel holds a distance field (0.5 at the edge) rather than coverage.
  bool distanceField = false;
};

class SpriteAtlas {
 public:
  enum Id { White, Circle, Coin, Gem, Ad, Count };
  // Texels from the disc's edge to the end of its distance field, either way.
  static constexpr float kCircleSpread = 8.0f;
  // The disc's radius in texels (its cell is 2 × (radius + spread) wide).
  static constexpr float kCircleRadius = 56.0f;

  // Draws every sprite into `page` and seals it.
  explicit SpriteAtlas(AtlasPage& page);

  const Sprite& Get(Id id) const { return sprites_[id]; }
  // By name ("UI/coin"); null when there is no such sprite.
  const Sprite* Find(std::string_view name) const;
  // The sprite of a rich-text <sprite=N> tag; null for an index out of range.
  const Sprite* ForTextIndex(int index) const;

 private:
  std::array<Sprite, Count> sprites_;
};
