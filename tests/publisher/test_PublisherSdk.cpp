/*
 * Checks how PublisherSdk answers when no outside service responds: queries return fixed values,
 * the consent question is answered inside the call, and the other callbacks stay silent. Callbacks
 * and the purchase listener add to counters, and frames are stepped before those are read, so a
 * delayed call would show up too.
 */
#include "publisher/PublisherSdk.h"

#include <filesystem>
#include <string>
#include <vector>

#include "PublisherFixture.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/GameObject.h"

namespace {

class PublisherSdkTest : public PublisherFixture {};

// Stands in for the shop: counts every listener call it receives.
class CountingShop : public Behaviour, public IPurchaseListener {
 public:
  void OnInitializeSuccess() override { ++calls; }
  void OnInitializeFailure(const std::string&) override { ++calls; }
  void OnPurchaseComplete(const std::string&) override { ++calls; }
  void OnPurchaseFailure(const std::string&, const std::string&) override { ++calls; }
  int calls = 0;
};

TEST_F(PublisherSdkTest, QueriesGiveTheFixedAnswers) {
  EXPECT_FALSE(PublisherSdk::IsChinaApp());
  EXPECT_FALSE(PublisherSdk::IsRewardedVideoAvailable());
  EXPECT_EQ(PublisherSdk::GetPlayerCohort(), "control");
  EXPECT_FALSE(PublisherSdk::IsPremium());
  PublisherSdk::EnablePremium();
  EXPECT_FALSE(PublisherSdk::IsPremium()) << "ad removal never takes effect here";

  for (const char* product :
       {"com.quorbel.pushtopia.noads", "com.quorbel.pushtopia.rewarddouble",
        "com.quorbel.pushtopia.superpack", "com.quorbel.pushtopia.coins1",
        "com.quorbel.pushtopia.coins3", "com.quorbel.pushtopia.gems2", "unknown.product", ""}) {
    // An unknown or empty id is not an error and gets the same price text as the rest.
    EXPECT_EQ(PublisherSdk::GetLocalizedProductPrice(product), "0$") << product;
  }
}

TEST_F(PublisherSdkTest, ConsentRulesAreAnsweredAsNotApplyingAtOnce) {
  std::vector<bool> answers;
  PublisherSdk::RequestGdprApplicability([&answers](bool applies) { answers.push_back(applies); });
  // No frame has been stepped yet, so the callback must have run before RequestGdprApplicability
  // returned.
  EXPECT_EQ(answers, std::vector<bool>{false});
  PublisherSdk::RequestGdprApplicability(nullptr);  // nobody to tell: nothing happens
  Step(60);
  EXPECT_EQ(answers.size(), 1u) << "answered once, not again later";
}

TEST_F(PublisherSdkTest, CallbacksAndListenerAreNeverInvokedAndNothingIsRecorded) {
  int calls = 0;
  CountingShop* shop = GameObject::Create("Shop")->AddComponent<CountingShop>();

  PublisherSdk::SubscribeOnInitFinishedEvent([&calls] { ++calls; });
  // Registered before the purchase, so that any result would have a listener to reach.
  PublisherSdk::RegisterPurchaseDelegate(shop);
  PublisherSdk::Purchase("com.quorbel.pushtopia.noads");
  PublisherSdk::ShowBanner([&calls] { ++calls; });
  PublisherSdk::ShowBanner();
  PublisherSdk::ShowGDPRBanner();
  PublisherSdk::ShowGDPRSettings([&calls] { ++calls; });
  PublisherSdk::ShowGDPRSettings();
  PublisherSdk::OnRewardedVideoButtonShown("rewardedGetDouble");
  PublisherSdk::ShowRewardedVideo([&calls](bool) { ++calls; }, "rewardedGetDouble");
  PublisherSdk::ShowCrossPromo();
  PublisherSdk::HideCrossPromo();
  Step(600);  // ten seconds of frames: a late callback would have come by now

  EXPECT_EQ(calls, 0);
  EXPECT_EQ(shop->calls, 0);
  // The file must not exist at all; an empty one would fail too. None of the calls above, not even
  // the purchase or the rewarded video, counts as an analytics event.
  EXPECT_FALSE(std::filesystem::exists(dir / AnalyticsKit::FileName))
      << "only analytics events and pacing are recorded";
}

}  // namespace
