/*
 * Packs blocks left to right into shelves on a page of four bytes per texel, and tracks changed
 * rows as one span whose end is exclusive. Seal fixes the row from which ClearToSeal later wipes
 * and packs again. Allocate only reserves space and marks nothing dirty.
 */
#include "platform/ui/AtlasPage.h"

#include <algorithm>
#include <cstring>

namespace {
// Empty texels between blocks, so bilinear filtering never reads a neighbour.
constexpr int kGap = 2;
}  // namespace

AtlasPage::AtlasPage(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 4, 0) {
  MarkDirty(0, height);
}

bool AtlasPage::Allocate(int w, int h, int& x, int& y) {
  if (w + kGap > width_ || h + kGap > height_) return false;
  if (shelf_.x + w + kGap > width_) {
    shelf_.y += shelf_.height;
    shelf_.x = 0;
    shelf_.height = 0;
  }
  if (shelf_.y + h + kGap > height_) return false;
  // Half the gap lies on each side: on an empty shelf, a block 10 wide lands at x 1 and the next
  // at 13.
  x = shelf_.x + kGap / 2;
  y = shelf_.y + kGap / 2;
  shelf_.x += w + kGap;
  shelf_.height = std::max(shelf_.height, h + kGap);
  return true;
}

void AtlasPage::Seal() {
  // Glyphs start on a fresh shelf below the sprites.
  sealedShelf_ = {0, shelf_.y + shelf_.height, 0};
  shelf_ = sealedShelf_;
}

void AtlasPage::ClearToSeal() {
  const size_t from = static_cast<size_t>(sealedShelf_.y) * width_ * 4;
  std::memset(pixels_.data() + from, 0, pixels_.size() - from);
  MarkDirty(sealedShelf_.y, height_);
  shelf_ = sealedShelf_;
  ++generation_;
}

void AtlasPage::MarkDirty(int yMin, int yMax) {
  if (dirtyMax_ <= dirtyMin_) {
    dirtyMin_ = yMin;
    dirtyMax_ = yMax;
  } else {
    // Spans merge into one, so rows 0 to 4 and 20 to 24 become 0 to 24, including the unchanged
    // rows between.
    dirtyMin_ = std::min(dirtyMin_, yMin);
    dirtyMax_ = std::max(dirtyMax_, yMax);
  }
}

bool AtlasPage::TakeDirtyRows(int& yMin, int& yMax) {
  if (dirtyMax_ <= dirtyMin_) return false;
  yMin = dirtyMin_;
  yMax = dirtyMax_;
  dirtyMin_ = dirtyMax_ = 0;
  return true;
}
