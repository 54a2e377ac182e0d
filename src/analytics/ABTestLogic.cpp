/*
 * Stores the cohort name in the class-wide cur_ab, from the publisher layer or the name list, then
 * sends the interstitial pacing on, even when an index matched no name.
 */
#include "analytics/ABTestLogic.h"

#include <cstddef>

#include "platform/base/Debug.h"
#include "publisher/PublisherSdk.h"

void ABTestLogic::Initialize() {
  SetupPlayerCohort(-1);
}

void ABTestLogic::SetupPlayerCohort(int id, [[maybe_unused]] bool value) {
  if (id == -1) {
    cur_ab = PublisherSdk::GetPlayerCohort();
  } else if (id >= 0 && static_cast<size_t>(id) < AB_names.size()) {
    cur_ab = AB_names[static_cast<size_t>(id)];
  } else {
    // With one name in the list, 1 and -2 both end here.
    Debug::LogWarning("ABTestLogic: no cohort with index ", id, " (", AB_names.size(),
                      " names); the cohort stays \"", cur_ab, "\"");
  }
  PublisherSdk::SetInterstitialAdsDisplayConditions(
      DelayBeforeFirstInterstitial, DelayBetweenInterstitials, MaxGamesBetweenInterstitials,
      DelayBetweenRewardedVideoAndInterstitial);
}
