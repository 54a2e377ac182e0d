/*
 * Turns a reward kind into its fixed name; other values assert, then give "unknown".
 */
#include "core/StaticData.h"

#include "platform/base/Debug.h"

const char* StaticData::RewardTypeName(rewardType type) {
  switch (type) {
    case rewardType::rewardedGetDouble:
      return "rewardedGetDouble";
  }
  PT_ASSERT(false && "a rewardType outside the enumeration");
  return "unknown";
}
