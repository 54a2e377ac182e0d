#pragma once

#include "platform/base/Math.h"

// An axis-aligned rectangle: corner (x, y) and size.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  static Rect MinMax(float xMin, float yMin, float xMax, float yMax) {
    return {xMin, yMin, xMax - xMin, yMax - yMin};
  }
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Minimum edges inside, maximum edges outside, so neighbours that touch never both hit.
  bool Contains(Vector2 p) const { return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax(); }
  // The overlap of both (zero size when they do not meet).
  static Rect Intersect(const Rect& a, const Rect& b);

  friend bool operator==(const Rect&, const Rect&) = default;
};
