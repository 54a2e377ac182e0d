#pragma once
// PublisherAnalytics: the class-wide facade for the light level-start, level-finish and
// custom-event reports. Each operation makes sure the class is set up (once per run), then
// hands its arguments unchanged to the local analytics kit (AnalyticsKit), which appends them
// as one JSON line to analytics.jsonl in the data directory. Local by design: nothing is sent
// over any network. No state of the game depends on it.

#include <optional>
#include <string>
#include <vector>

#include "publisher/PublisherSdk.h"

class PublisherAnalytics {
 public:
  PublisherAnalytics() = delete;

  static void OnGameStarted(const std::string& levelNumber);
  static void OnGameFinished(
      bool levelComplete, float score, const std::string& levelNumber,
      const std::optional<PublisherSdk::EventProperties>& eventProperties = std::nullopt);
  static void TrackCustomEvent(
      const std::string& eventName,
      const std::optional<PublisherSdk::EventProperties>& eventProperties = std::nullopt,
      const std::optional<std::string>& type = std::nullopt,
      const std::optional<std::vector<PublisherSdk::AnalyticsProvider>>& analyticsProviders =
          std::nullopt);

 private:
  static void EnsureSetUp();

  static inline bool setUp_ = false;
};
