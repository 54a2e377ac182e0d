/*
 * Turns trigger boxes into plain world-space ranges and measures how much of an x range lies over
 * the catching ones. CatchSpansOf gathers and sorts the ranges; CatchOverlap only reads such a
 * list, so one gathering can serve many measurements.
 */
#include "level/CatchSpans.h"

#include <algorithm>

#include "level/CatchTrigger.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

std::vector<CatchSpan> CatchSpansOf(const GameObject& arrangement) {
  std::vector<CatchSpan> spans;
  for (const CatchTrigger* trigger : arrangement.GetComponentsInChildren<CatchTrigger>(true)) {
    const BoxCollider* box = trigger->GetComponent<BoxCollider>();
    if (box == nullptr) continue;
    const Transform* at = trigger->transform();
    // Zones stand unturned; scale stretches the box.
    const Vector3 centre = at->TransformPoint(box->center);
    const Vector3 scale = at->lossyScale();
    // A mirrored object has a negative scale; without abs its minimum and maximum would swap.
    const Vector3 half(0.5f * box->size.x * std::abs(scale.x),
                       0.5f * box->size.y * std::abs(scale.y),
                       0.5f * box->size.z * std::abs(scale.z));
    CatchSpan span;
    span.xMin = centre.x - half.x;
    span.xMax = centre.x + half.x;
    span.zMin = centre.z - half.z;
    span.zMax = centre.z + half.z;
    span.yMax = centre.y + half.y;
    span.isCatch = trigger->isCatch;
    spans.push_back(span);
  }
  std::sort(spans.begin(), spans.end(),
            [](const CatchSpan& a, const CatchSpan& b) { return a.xMin < b.xMin; });
  return spans;
}

float CatchOverlap(const std::vector<CatchSpan>& spans, float xMin, float xMax) {
  float overlap = 0;
  for (const CatchSpan& span : spans) {
    // The clamp keeps a span outside the range from subtracting: for 0 to 10, a span of 8 to 14
    // adds 2, and one of 12 to 14 adds 0, not -2.
    if (span.isCatch)
      overlap += std::max(0.0f, std::min(xMax, span.xMax) - std::max(xMin, span.xMin));
  }
  return overlap;
}
