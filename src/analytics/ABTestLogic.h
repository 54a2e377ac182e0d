#pragma once
// ABTestLogic: the player's test cohort, class-wide. At start-up Initialize takes the cohort
// the publisher layer reports; the creative menu can force a named cohort by index. Every time
// the cohort is set, the interstitial pacing is handed to the publisher layer again (the same
// values for every cohort).

#include <string>
#include <vector>

class ABTestLogic {
 public:
  // Interstitial pacing, in seconds and games.
  static constexpr int DelayBeforeFirstInterstitial = 30;
  static constexpr int DelayBetweenInterstitials = 30;
  static constexpr int MaxGamesBetweenInterstitials = 3;
  static constexpr int DelayBetweenRewardedVideoAndInterstitial = 30;

  // The cohort names that can be forced by index.
  static inline std::vector<std::string> AB_names = {"AB_test"};
  // The current cohort name; empty until Initialize runs.
  static inline std::string cur_ab;

  ABTestLogic() = delete;

  static void Initialize();
  // id -1 takes the publisher layer's cohort, otherwise entry `id` of AB_names. The second
  // argument is accepted for the creative menu's calls and ignored.
  static void SetupPlayerCohort(int id = -1, bool value = true);
};
