/*
 * Builds the overlap of two rectangles edge by edge.
 */
#include "platform/base/Rect.h"

#include <algorithm>

Rect Rect::Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.xMin(), b.xMin());
  const float y0 = std::max(a.yMin(), b.yMin());
  // Spans 0 to 2 and 5 to 7 give x0 = 5 and x1 = 5, so the width is 0, not negative.
  const float x1 = std::max(x0, std::min(a.xMax(), b.xMax()));
  const float y1 = std::max(y0, std::min(a.yMax(), b.yMax()));
  return MinMax(x0, y0, x1, y1);
}
