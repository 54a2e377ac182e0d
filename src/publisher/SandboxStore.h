#pragma once
// A store to try the purchase and video flows end to end without the publisher's services
// (`--store sandbox`). It answers behind PublisherSdk: initialisation succeeds with local
// prices, a purchase completes a moment after it was asked for, ad removal holds for the
// run, rewarded videos show a short placeholder screen (UI/Shop/sandbox_video) that reports
// watched or skipped, and consent rules never apply. Every callback runs on the frame thread,
// from this component's Update, on a hidden object it puts in the active scene.

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class IPurchaseListener;

class SandboxStore : public Behaviour {
 public:
  static constexpr float InitDelay = 0.25f;
  static constexpr float PurchaseDelay = 1.0f;
  static inline const char* const VideoPrefab = "UI/Shop/sandbox_video";

  // On when the command line asked for it, or when a test switched it on.
  static bool active();
  static void SetActive(bool on);
  // Forgets the run's state: listener, ad removal, pending answers.
  static void Reset();

  // The price the sandbox charges; "-" for a product it does not sell.
  static std::string Price(const std::string& productId);
  static bool Sells(const std::string& productId);

  static void SubscribeOnInitFinished(const std::function<void()>& onInitFinished);
  static void RegisterPurchaseDelegate(Ref<IPurchaseListener> listener);
  static void Purchase(const std::string& productId);
  static void EnablePremium();
  static bool IsPremium();
  static void RequestGdprApplicability(const std::function<void(bool)>& callback);
  static void ShowRewardedVideo(const std::function<void(bool)>& onComplete);

  void Update() override;

 private:
  struct Pending {
    float due = 0.0f;
    std::function<void()> call;
  };
  // The component in the active scene, made on first use.
  static SandboxStore* Get();
  static void Later(float delay, std::function<void()> call);

  std::vector<Pending> pending_;
  std::vector<Pending> running_;
};
