/*
 * Turns three kinds of game report into analytics lines. Each public method runs EnsureSetUp
 * first, then packs its arguments into an ordered JSON object and passes it to
 * analytics_kit::Record under this class's name, which tells its lines apart from those
 * PublisherSdk records for the same events.
 */
#include "publisher/PublisherAnalytics.h"

#include "platform/base/Debug.h"
#include "publisher/AnalyticsKit_internal.h"

void PublisherAnalytics::OnGameStarted(const std::string& levelNumber) {
  EnsureSetUp();
  // The double braces matter: a list of key and value pairs becomes a JSON object, {"levelNumber":
  // "12"} for level "12", while single braces would give the array ["levelNumber", "12"].
  analytics_kit::Record("PublisherAnalytics", "OnGameStarted", {{"levelNumber", levelNumber}});
}

void PublisherAnalytics::OnGameFinished(
    bool levelComplete, float score, const std::string& levelNumber,
    const std::optional<PublisherSdk::EventProperties>& eventProperties) {
  EnsureSetUp();
  analytics_kit::Record("PublisherAnalytics", "OnGameFinished",
                        {{"levelComplete", levelComplete},
                         {"score", score},
                         {"levelNumber", levelNumber},
                         {"properties", analytics_kit::ToJson(eventProperties)}});
}

void PublisherAnalytics::TrackCustomEvent(
    const std::string& eventName,
    const std::optional<PublisherSdk::EventProperties>& eventProperties,
    const std::optional<std::string>& type,
    const std::optional<std::vector<PublisherSdk::AnalyticsProvider>>& analyticsProviders) {
  EnsureSetUp();
  analytics_kit::Record("PublisherAnalytics", "TrackCustomEvent",
                        {{"name", eventName},
                         {"properties", analytics_kit::ToJson(eventProperties)},
                         {"type", analytics_kit::ToJson(type)},
                         {"providers", analytics_kit::ToJson(analyticsProviders)}});
}

void PublisherAnalytics::EnsureSetUp() {
  if (setUp_) return;
  // The flag is not cleared again, so later reports skip the log line.
  setUp_ = true;
  // One line per run tells a reader where the events go, and that they stay on this device.
  Debug::Log("PublisherAnalytics: local analytics kit set up; events are appended to ",
             AnalyticsKit::Path().string(), " and never sent");
}
