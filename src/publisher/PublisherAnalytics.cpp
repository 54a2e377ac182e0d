#include "publisher/PublisherAnalytics.h"

#include "platform/base/Debug.h"
#include "publisher/AnalyticsKit.h"

void PublisherAnalytics::OnGameStarted(const std::string& levelNumber) {
  EnsureSetUp();
  AnalyticsKit::Record("PublisherAnalytics", "OnGameStarted", {{"levelNumber", levelNumber}});
}

void PublisherAnalytics::OnGameFinished(
    bool levelComplete, float score, const std::string& levelNumber,
    const std::optional<PublisherSdk::EventProperties>& eventProperties) {
  EnsureSetUp();
  AnalyticsKit::Record("PublisherAnalytics", "OnGameFinished",
                       {{"levelComplete", levelComplete},
                        {"score", score},
                        {"levelNumber", levelNumber},
                        {"properties", AnalyticsKit::ToJson(eventProperties)}});
}

void PublisherAnalytics::TrackCustomEvent(
    const std::string& eventName,
    const std::optional<PublisherSdk::EventProperties>& eventProperties,
    const std::optional<std::string>& type,
    const std::optional<std::vector<PublisherSdk::AnalyticsProvider>>& analyticsProviders) {
  EnsureSetUp();
  AnalyticsKit::Record("PublisherAnalytics", "TrackCustomEvent",
                       {{"name", eventName},
                        {"properties", AnalyticsKit::ToJson(eventProperties)},
                        {"type", AnalyticsKit::ToJson(type)},
                        {"providers", AnalyticsKit::ToJson(analyticsProviders)}});
}

void PublisherAnalytics::EnsureSetUp() {
  if (setUp_) return;
  setUp_ = true;
  // One line per run tells a reader where the events go, and that they stay on this device.
  Debug::Log("PublisherAnalytics: local analytics kit set up; events are appended to ",
             AnalyticsKit::Path().string(), " and never sent");
}
