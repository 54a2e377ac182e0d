/*
 * Turns a reward type into its name, with "unknown" as fallback.
 */
#include "core/StaticData.h"

const char* StaticData::RewardTypeName(rewardType type) {
  switch (type) {
    case rewardType::rewardedGetDouble:
      return "rewardedGetDouble";
  }
  return "unknown";
}
