/*
 * Answers the game's publisher calls in one of two ways. Store, price, premium, consent and
 * rewarded-video calls ask SandboxStore::active() each time and forward to the sandbox when it is
 * on; otherwise they do nothing or give a fixed answer. Because that choice is not cached here,
 * switching the sandbox takes effect at the next call. The analytics and pacing calls skip the
 * test and write through analytics_kit::Record in both modes.
 */
#include "publisher/PublisherSdk.h"

#include "publisher/AnalyticsKit_internal.h"
#include "publisher/SandboxStore.h"

// Every service answer below is fixed unless the sandbox store stands behind the facade.

bool PublisherSdk::IsChinaApp() {
  return false;
}

// Without the sandbox the callback is dropped, not stored, so a subscriber must not wait for it
// before going on.
void PublisherSdk::SubscribeOnInitFinishedEvent(const std::function<void()>& onInitFinished) {
  if (SandboxStore::active()) SandboxStore::SubscribeOnInitFinished(onInitFinished);
}

void PublisherSdk::RegisterPurchaseDelegate(Ref<IPurchaseListener> listener) {
  if (SandboxStore::active()) SandboxStore::RegisterPurchaseDelegate(listener);
}

void PublisherSdk::Purchase(const std::string& productId) {
  if (SandboxStore::active()) SandboxStore::Purchase(productId);
}

// A product listed at $0.99 gives "$0.99" with the sandbox on and "0$" with it off; an unlisted
// one gives "-" or "0$".
std::string PublisherSdk::GetLocalizedProductPrice(const std::string& productId) {
  return SandboxStore::active() ? SandboxStore::Price(productId) : "0$";
}

void PublisherSdk::EnablePremium() {
  if (SandboxStore::active()) SandboxStore::EnablePremium();
}

// Testing active() first makes this false as soon as the sandbox is switched off, even if
// EnablePremium set the flag earlier.
bool PublisherSdk::IsPremium() {
  return SandboxStore::active() && SandboxStore::IsPremium();
}

// The callback is ignored in both modes, so nothing may depend on hearing that a banner was
// displayed.
void PublisherSdk::ShowBanner(const std::function<void()>&) {}

void PublisherSdk::ShowGDPRBanner() {}

void PublisherSdk::RequestGdprApplicability(const std::function<void(bool)>& callback) {
  if (SandboxStore::active()) {
    SandboxStore::RequestGdprApplicability(callback);
    return;
  }
  // No consent service stands behind this facade, so no consent dialog can be shown: the rules
  // are answered as not applying, and the privacy button opens the policy page instead of
  // waiting for an answer that never comes.
  if (callback) callback(false);
}

void PublisherSdk::ShowGDPRSettings(const std::function<void()>&) {}

// True only says that the sandbox is on, not that the video card will load. If loading fails,
// ShowRewardedVideo still answers, with false.
bool PublisherSdk::IsRewardedVideoAvailable() {
  return SandboxStore::active();
}

// With the sandbox off, onComplete is dropped without an answer, so callers need to ask
// IsRewardedVideoAvailable first.
void PublisherSdk::ShowRewardedVideo(const std::function<void(bool)>& onComplete,
                                     const std::string&) {
  if (SandboxStore::active()) SandboxStore::ShowRewardedVideo(onComplete);
}

void PublisherSdk::OnRewardedVideoButtonShown(const std::string&) {}

void PublisherSdk::SetInterstitialAdsDisplayConditions(
    int delayInSecondsBeforeFirstInterstitialAd, int delayInSecondsBetweenInterstitialAds,
    int maxGamesBetweenInterstitialAds, int delayInSecondsBetweenRewardedVideoAndInterstitial) {
  // Recorded so the pacing the game asked for can be checked; no interstitial is ever shown.
  analytics_kit::Record(
      "PublisherSdk", "SetInterstitialAdsDisplayConditions",
      {{"delayInSecondsBeforeFirstInterstitialAd", delayInSecondsBeforeFirstInterstitialAd},
       {"delayInSecondsBetweenInterstitialAds", delayInSecondsBetweenInterstitialAds},
       {"maxGamesBetweenInterstitialAds", maxGamesBetweenInterstitialAds},
       {"delayInSecondsBetweenRewardedVideoAndInterstitial",
        delayInSecondsBetweenRewardedVideoAndInterstitial}});
}

void PublisherSdk::ShowCrossPromo() {}

void PublisherSdk::HideCrossPromo() {}

std::string PublisherSdk::GetPlayerCohort() {
  return "control";
}

void PublisherSdk::OnGameStarted(const std::string& levelNumber,
                                 const std::optional<EventProperties>& eventProperties) {
  analytics_kit::Record(
      "PublisherSdk", "OnGameStarted",
      {{"levelNumber", levelNumber}, {"properties", analytics_kit::ToJson(eventProperties)}});
}

void PublisherSdk::OnGameFinished(bool levelComplete, float score,
                                  const std::optional<EventProperties>& eventProperties) {
  analytics_kit::Record("PublisherSdk", "OnGameFinished",
                        {{"levelComplete", levelComplete},
                         {"score", score},
                         {"properties", analytics_kit::ToJson(eventProperties)}});
}

// The event's own name goes under "name" because the line already uses "event" for the operation.
// The provider list is only written down; it does not change where the line goes.
void PublisherSdk::TrackCustomEvent(
    const std::string& eventName, const std::optional<EventProperties>& eventProperties,
    const std::optional<std::string>& type,
    const std::optional<std::vector<AnalyticsProvider>>& analyticsProviders) {
  analytics_kit::Record("PublisherSdk", "TrackCustomEvent",
                        {{"name", eventName},
                         {"properties", analytics_kit::ToJson(eventProperties)},
                         {"type", analytics_kit::ToJson(type)},
                         {"providers", analytics_kit::ToJson(analyticsProviders)}});
}
