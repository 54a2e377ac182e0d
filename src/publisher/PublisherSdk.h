#pragma once
// PublisherSdk: the class-wide facade through which the game reaches the publisher's
// advertising, store, consent, cohort and edition services, and sends its analytics events.
//
// The publisher's own kit is not available to this build, so the facade is local by design:
// nothing is ever sent over any network. Every operation returns at once, every query answers a
// fixed value (no ad is available, nothing is premium, every price is "0$", the cohort is
// "control"), and no callback or listener handed to it is ever invoked, except the consent
// question, answered at once with "the rules do not apply". The game is written to
// stay consistent under these answers. With `--store sandbox` the store, rewarded-video and
// consent calls go to SandboxStore instead, which answers them locally on the frame thread. The
// analytics calls (OnGameStarted, OnGameFinished, TrackCustomEvent) and the interstitial pacing are
// recorded as JSON lines by AnalyticsKit, so tests and people can see what the game reported; that
// record changes nothing in the game.
//
// A service connected here later must keep these names, arguments and callback meanings, and
// must deliver every callback on the frame thread: the receivers change scene objects and
// saved values without locking.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/scene/Ref.h"

// The shop's side of the store: the operations a store service calls on the frame thread.
class IPurchaseListener {
 public:
  virtual ~IPurchaseListener() = default;
  virtual void OnInitializeSuccess() = 0;
  virtual void OnInitializeFailure(const std::string& reason) = 0;
  virtual void OnPurchaseComplete(const std::string& productId) = 0;
  virtual void OnPurchaseFailure(const std::string& productId, const std::string& reason) = 0;
};

class PublisherSdk {
 public:
  // The analytics back ends an event can be addressed to; game code names only game_analytics.
  enum class AnalyticsProvider {
    publisher = 0,
    game_analytics = 1,
    partner_2 = 2,
    partner_3 = 3,
    partner_4 = 4
  };

  using EventValue = std::variant<bool, int, int64_t, double, std::string>;
  // Event properties by key; an absent map (std::nullopt) means "no properties".
  using EventProperties = std::map<std::string, EventValue>;

  PublisherSdk() = delete;

  // Edition: this build is never the Chinese-market edition.
  static bool IsChinaApp();

  // Store.
  static void SubscribeOnInitFinishedEvent(const std::function<void()>& onInitFinished);
  static void RegisterPurchaseDelegate(Ref<IPurchaseListener> listener);
  static void Purchase(const std::string& productId);
  static std::string GetLocalizedProductPrice(const std::string& productId);
  static void EnablePremium();
  static bool IsPremium();

  // Banner and consent.
  static void ShowBanner(const std::function<void()>& onBannerDisplayed = nullptr);
  static void ShowGDPRBanner();
  // Without the sandbox store, `callback` runs at once with false (the rules do not apply).
  static void RequestGdprApplicability(const std::function<void(bool)>& callback);
  static void ShowGDPRSettings(const std::function<void()>& onSettingsClosed = nullptr);

  // Rewarded videos and interstitial pacing.
  static bool IsRewardedVideoAvailable();
  // `onComplete` would receive true when the video was watched to the end.
  static void ShowRewardedVideo(const std::function<void(bool)>& onComplete,
                                const std::string& rewardedType);
  static void OnRewardedVideoButtonShown(const std::string& rewardedType);
  static void SetInterstitialAdsDisplayConditions(
      int delayInSecondsBeforeFirstInterstitialAd, int delayInSecondsBetweenInterstitialAds,
      int maxGamesBetweenInterstitialAds, int delayInSecondsBetweenRewardedVideoAndInterstitial);

  // Cross promotion.
  static void ShowCrossPromo();
  static void HideCrossPromo();

  // Cohorts.
  static std::string GetPlayerCohort();

  // Analytics.
  static void OnGameStarted(const std::string& levelNumber,
                            const std::optional<EventProperties>& eventProperties = std::nullopt);
  static void OnGameFinished(bool levelComplete, float score,
                             const std::optional<EventProperties>& eventProperties = std::nullopt);
  static void TrackCustomEvent(
      const std::string& eventName,
      const std::optional<EventProperties>& eventProperties = std::nullopt,
      const std::optional<std::string>& type = std::nullopt,
      const std::optional<std::vector<AnalyticsProvider>>& analyticsProviders = std::nullopt);
};
