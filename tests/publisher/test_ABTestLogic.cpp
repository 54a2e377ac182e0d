/*
 * Drives the cohort logic and checks two effects of a call: the name left in the static cur_ab and
 * the pacing event appended to analytics.jsonl. The fixture empties cur_ab before a test, and
 * PacingLines reads the file back, so the counts cover all calls since the test began.
 */
#include "analytics/ABTestLogic.h"

#include <string>

#include "PublisherFixture.h"

namespace {

using nlohmann::json;

class ABTestLogicTest : public PublisherFixture {
 protected:
  ABTestLogicTest() { ABTestLogic::cur_ab.clear(); }

  // Every pacing line recorded so far must carry 30, 30, 3, 30; returns how many there are.
  size_t PacingLines() const {
    const json expected = json::parse(R"({"delayInSecondsBeforeFirstInterstitialAd": 30,
        "delayInSecondsBetweenInterstitialAds": 30, "maxGamesBetweenInterstitialAds": 3,
        "delayInSecondsBetweenRewardedVideoAndInterstitial": 30})");
    size_t count = 0;
    // Taken by value because the loop erases keys; t is dropped since it varies with the clock,
    // leaving just the four pacing numbers to compare.
    for (json line : Lines()) {
      EXPECT_EQ(line["api"], "PublisherSdk");
      EXPECT_EQ(line["event"], "SetInterstitialAdsDisplayConditions");
      for (const char* key : {"t", "api", "event"})
        line.erase(key);
      EXPECT_EQ(line, expected);
      ++count;
    }
    return count;
  }
};

TEST_F(ABTestLogicTest, InitializeTakesThePublisherCohortAndSetsThePacing) {
  EXPECT_EQ(ABTestLogic::AB_names, std::vector<std::string>{"AB_test"});
  EXPECT_EQ(ABTestLogic::cur_ab, "");
  ABTestLogic::Initialize();
  EXPECT_EQ(ABTestLogic::cur_ab, "control");
  EXPECT_EQ(PacingLines(), 1u);
}

TEST_F(ABTestLogicTest, AnIndexForcesItsNameWhateverThePublisherSays) {
  ABTestLogic::Initialize();
  ABTestLogic::SetupPlayerCohort(0);
  EXPECT_EQ(ABTestLogic::cur_ab, "AB_test");
  ABTestLogic::SetupPlayerCohort(0, false);  // the flag is ignored
  EXPECT_EQ(ABTestLogic::cur_ab, "AB_test");
  ABTestLogic::SetupPlayerCohort();
  EXPECT_EQ(ABTestLogic::cur_ab, "control");
  // One line from Initialize plus three from SetupPlayerCohort.
  EXPECT_EQ(PacingLines(), 4u) << "the pacing is set again each time the cohort is";
}

TEST_F(ABTestLogicTest, AnIndexWithoutANameWarnsAndKeepsTheCohort) {
  ABTestLogic::SetupPlayerCohort(0);
  // AB_names holds one entry, so 1 is just past the end.
  for (int id : {1, 7, -2}) {
    log.Clear();
    ABTestLogic::SetupPlayerCohort(id);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no cohort with index " + std::to_string(id)))
        << id;
    EXPECT_EQ(ABTestLogic::cur_ab, "AB_test") << id;
  }
  log.Clear();
  // One valid call and three rejected ones: a bad index still sets the pacing.
  EXPECT_EQ(PacingLines(), 4u);
}

}  // namespace
