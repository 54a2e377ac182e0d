/*
 * Keeps the level inside the range that exists, so 5 becomes 1 and -1 becomes 0.
 */
#include "platform/render/QualitySettings.h"

#include <algorithm>

#include "platform/base/Debug.h"

void QualitySettings::SetQualityLevel(int level, bool /*applyExpensiveChanges*/) {
  const int clamped = std::clamp(level, 0, levelCount() - 1);
  if (clamped != level)
    Debug::LogWarning("QualitySettings: no quality level ", level, "; using ", clamped);
  level_ = clamped;
}
