/*
 * Sends events through PublisherSdk and PublisherAnalytics and checks what reaches analytics.jsonl
 * in the current data directory. Most tests read the file back as parsed JSON; one compares the
 * raw text because key order is lost in parsing. The rest of the behaviour covered is what happens
 * at the size limit, where the file moves to an older name, and what is logged when a write fails.
 * The data directory, the clock and the log are shared state, so the order in which a test sets
 * them, sends events and reads results matters.
 */
#include "publisher/AnalyticsKit.h"

#include <filesystem>
#include <functional>
#include <string>

#include "PublisherFixture.h"
#include "platform/scene/Time.h"
#include "publisher/PublisherAnalytics.h"
#include "publisher/PublisherSdk.h"

namespace {

using nlohmann::json;
using Provider = PublisherSdk::AnalyticsProvider;
namespace fs = std::filesystem;

class AnalyticsKitTest : public PublisherFixture {};

// Each row pairs a call with the object it must write, apart from t, which depends on the row's
// place. Optional arguments left out are written as null, not dropped, and providers are written
// as numbers, such as 0 and 4 for publisher and partner_4. The two OnGameStarted calls differ:
// only the PublisherSdk one has a properties key.
TEST_F(AnalyticsKitTest, EachEventIsOneLineWithItsArguments) {
  const struct {
    std::function<void()> call;
    const char* expected;
  } table[] = {
      {[] { PublisherSdk::OnGameStarted("00041"); },
       R"({"api": "PublisherSdk", "event": "OnGameStarted", "levelNumber": "00041",
           "properties": null})"},
      {[] {
         PublisherSdk::OnGameFinished(true, 57.0f, {{{"level_number", 42}}});
       },
       R"({"api": "PublisherSdk", "event": "OnGameFinished", "levelComplete": true,
           "score": 57.0, "properties": {"level_number": 42}})"},
      {[] {
         PublisherSdk::TrackCustomEvent("Progress:Room03:Start:Thing00017",
                                        {{{"level_number", 41}}}, "Progress",
                                        {{Provider::game_analytics}});
       },
       R"({"api": "PublisherSdk", "event": "TrackCustomEvent",
           "name": "Progress:Room03:Start:Thing00017", "properties": {"level_number": 41},
           "type": "Progress", "providers": [1]})"},
      {[] {
         PublisherSdk::TrackCustomEvent("Ingame:IAP_NoAds_Offer", std::nullopt, std::nullopt,
                                        {{Provider::publisher, Provider::partner_4}});
       },
       R"({"api": "PublisherSdk", "event": "TrackCustomEvent", "name": "Ingame:IAP_NoAds_Offer",
           "properties": null, "type": null, "providers": [0, 4]})"},
      {[] { PublisherSdk::SetInterstitialAdsDisplayConditions(1, 2, 3, 4); },
       R"({"api": "PublisherSdk", "event": "SetInterstitialAdsDisplayConditions",
           "delayInSecondsBeforeFirstInterstitialAd": 1,
           "delayInSecondsBetweenInterstitialAds": 2, "maxGamesBetweenInterstitialAds": 3,
           "delayInSecondsBetweenRewardedVideoAndInterstitial": 4})"},
      {[] { PublisherAnalytics::OnGameStarted("00041"); },
       R"({"api": "PublisherAnalytics", "event": "OnGameStarted", "levelNumber": "00041"})"},
      {[] { PublisherAnalytics::OnGameFinished(false, 0.5f, "00042"); },
       R"({"api": "PublisherAnalytics", "event": "OnGameFinished", "levelComplete": false,
           "score": 0.5, "levelNumber": "00042", "properties": null})"},
      {[] { PublisherAnalytics::TrackCustomEvent("Ingame:IAP_NoAds_NoOffer"); },
       R"({"api": "PublisherAnalytics", "event": "TrackCustomEvent",
           "name": "Ingame:IAP_NoAds_NoOffer", "properties": null, "type": null,
           "providers": null})"},
  };
  float t = 0.0f;
  for (const auto& row : table) {
    // Multiples of 1.25 are exact in binary, so the time compares equal after being written and
    // read back. The rows get 1.25, 2.5, 3.75 and so on, and the second loop repeats the same
    // sums.
    t += 1.25f;
    Time::realtimeSinceStartup = t;
    row.call();
  }

  const std::vector<json> lines = Lines();
  // Stops the test on a wrong count, since the loop below uses the line's index to read the table.
  ASSERT_EQ(lines.size(), std::size(table));
  t = 0.0f;
  for (size_t i = 0; i < lines.size(); ++i) {
    t += 1.25f;
    json expected = json::parse(table[i].expected);
    expected["t"] = t;
    EXPECT_EQ(lines[i], expected) << "line " << i;
  }
}

TEST_F(AnalyticsKitTest, KeysComeInSchemaOrder) {
  PublisherSdk::TrackCustomEvent("Reward:Shown:rewardedGetDouble", std::nullopt, std::nullopt,
                                 {{Provider::game_analytics}});
  std::ifstream in(dir / AnalyticsKit::FileName);
  std::string line;
  std::getline(in, line);
  // Parsed objects compare equal whatever the order of their keys, so only the raw line can show
  // it. The clock has not been moved in this test, so t is 0.0.
  EXPECT_EQ(line, R"({"t":0.0,"api":"PublisherSdk","event":"TrackCustomEvent",)"
                  R"("name":"Reward:Shown:rewardedGetDouble","properties":null,"type":null,)"
                  R"("providers":[1]})");
}

TEST_F(AnalyticsKitTest, AwkwardTextAndValuesStayOneLineEach) {
  // The newline has to be written as an escape. A raw one would break the event over two lines,
  // and neither would parse.
  const std::string tricky = "say \"hi\"\nthen\tgo \\ away";
  // The big value, 1 shifted by 40, is 1099511627776 and does not fit 32 bits, so it would come
  // back changed if it were narrowed on the way.
  PublisherSdk::TrackCustomEvent(tricky, {{{"flag", true},
                                           {"count", 7},
                                           {"big", int64_t{1} << 40},
                                           {"ratio", 0.25},
                                           {"text", std::string("a\nb")}}});
  // Bytes that are not UTF-8 must neither throw out of the frame nor break the line.
  PublisherAnalytics::TrackCustomEvent("bad \xff\xfe bytes");

  const std::vector<json> lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["name"], tricky);
  EXPECT_EQ(lines[0]["properties"],
            json::parse(R"({"flag": true, "count": 7, "big": 1099511627776, "ratio": 0.25,
                            "text": "a\nb"})"));
  // The JSON library treats 7 and 7.0 as equal, so the comparison above cannot tell whether the
  // count stayed an integer.
  EXPECT_TRUE(lines[0]["properties"]["count"].is_number_integer());
  // Each of the two bad bytes becomes one U+FFFD, which is the three bytes EF BF BD in UTF-8.
  EXPECT_EQ(lines[1]["name"], "bad \xEF\xBF\xBD\xEF\xBF\xBD bytes");
}

// The path follows the data directory at the time of each event: after the switch the next event
// goes to the other folder, and the first file keeps both its earlier line and the one appended to
// it.
TEST_F(AnalyticsKitTest, AppendsToTheFileOfTheCurrentDataDirectory) {
  dir.Write(AnalyticsKit::FileName, R"({"earlier": true})"
                                    "\n");
  PublisherAnalytics::OnGameStarted("00001");
  TempDir other;
  DataDirectory::Set(other.str());
  PublisherAnalytics::OnGameStarted("00002");

  const std::vector<json> here = Lines();
  ASSERT_EQ(here.size(), 2u);
  EXPECT_EQ(here[0], json::parse(R"({"earlier": true})"));
  EXPECT_EQ(here[1]["levelNumber"], "00001");
  const std::vector<json> there = Lines(other.path());
  ASSERT_EQ(there.size(), 1u);
  EXPECT_EQ(there[0]["levelNumber"], "00002");
}

// A file of exactly `bytes` bytes of whole JSON lines.
std::string FullFile(std::uintmax_t bytes) {
  std::string text;
  // Stops with fewer than 64 bytes to go, yet leaves more than the 12 that the closing line needs
  // without its filler.
  for (int i = 0; text.size() + 64 <= bytes; ++i)
    text += R"({"old": )" + std::to_string(i) + "}\n";
  const std::string pad = R"({"pad": ""})";
  // The filler makes the total exact: with 50 bytes left, the empty pad object takes 11 and the
  // newline 1, so 38 x's are added. The subtraction is unsigned, so bytes must be at least 12.
  return text + R"({"pad": ")" + std::string(bytes - text.size() - pad.size() - 1, 'x') + "\"}\n";
}

TEST_F(AnalyticsKitTest, AFullFileMovesAsideAndReplacesTheOlderOne) {
  const std::string older = AnalyticsKit::OlderFileName;
  dir.Write(older, "{\"oldest\": true}\n");
  // The event's line is under 100 bytes, so it fits in the 150 left and the older file must stay
  // untouched.
  dir.Write(AnalyticsKit::FileName, FullFile(AnalyticsKit::MaxBytes - 150));
  PublisherAnalytics::OnGameStarted("00001");
  EXPECT_EQ(Lines().back()["levelNumber"], "00001") << "a line that fits is appended";
  EXPECT_EQ(dir.Read(older), "{\"oldest\": true}\n");

  // At exactly MaxBytes no further line fits. The full file takes the older name, replacing what
  // was there, and the event starts a new file, so just one older file is kept.
  const std::string full = FullFile(AnalyticsKit::MaxBytes);
  dir.Write(AnalyticsKit::FileName, full);
  PublisherAnalytics::OnGameStarted("00002");
  EXPECT_EQ(dir.Read(older), full);
  const std::vector<json> lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["levelNumber"], "00002");
}

TEST_F(AnalyticsKitTest, AFullFileThatCannotMoveKeepsItsEventsAndWarnsOnce) {
  // A folder with something in it cannot be replaced by renaming a file onto it, so the move is
  // bound to fail.
  fs::create_directories(dir / AnalyticsKit::OlderFileName / "busy");
  dir.Write(AnalyticsKit::FileName, FullFile(AnalyticsKit::MaxBytes));
  PublisherAnalytics::OnGameStarted("00001");
  PublisherAnalytics::OnGameStarted("00002");
  const std::string path = (dir / AnalyticsKit::FileName).string();
  // The two counts work together: one warning in all, and that one names the file.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << log.Problems();
  EXPECT_EQ(log.Count(LogLevel::Warning, path), 1u) << log.Problems();
  log.Clear();
  const std::vector<json> lines = Lines();
  // Also keeps size() - 2 below from wrapping round. The events are the last two lines, so the
  // file was allowed to grow past its limit and nothing was lost.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2]["levelNumber"], "00001");
  EXPECT_EQ(lines.back()["levelNumber"], "00002");
}

TEST_F(AnalyticsKitTest, WriteFailureWarnsOnceNamingThePathAndPlayGoesOn) {
  const struct {
    const char* what;
    std::function<fs::path(const TempDir&)> breakIt;  // returns the broken data directory
  } table[] = {
      {"data directory replaced by a regular file",
       [](const TempDir& d) {
         DataDirectory::Set((d / "data").string());
         fs::remove_all(d / "data");
         // A regular file now has the folder's name, so no file can be opened beneath it.
         d.Write("data", "not a folder");
         return d / "data";
       }},
      {"data directory under a regular file",
       [](const TempDir& d) {
         d.Write("plain", "not a folder");
         DataDirectory::Set((d / "plain" / "data").string());
         return d / "plain" / "data";
       }},
      {"analytics file is a folder",
       [](const TempDir& d) {
         DataDirectory::Set((d / "data").string());
         // create_directory makes only the last folder of a path, so this relies on the data
         // directory existing once it has been set.
         fs::create_directory(d / "data" / AnalyticsKit::FileName);
         return d / "data";
       }},
      {"disk full (the file opens, the flush fails)",
       [](const TempDir& d) {
         DataDirectory::Set((d / "data").string());
         // On Linux /dev/full opens normally and refuses writes as if the disk were full, so the
         // failure shows only when buffered data is flushed.
         fs::create_symlink("/dev/full", d / "data" / AnalyticsKit::FileName);
         return d / "data";
       }},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.what);
    TempDir scratch;
    const fs::path broken = row.breakIt(scratch);
    const std::string path = (broken / AnalyticsKit::FileName).string();
    log.Clear();  // a data directory under a file also warns when it is set

    PublisherSdk::OnGameStarted("00001");
    PublisherSdk::OnGameFinished(true, 3.0f);
    PublisherAnalytics::TrackCustomEvent("Ingame:x");
    // Three events failed, through both front ends, and together they give a single warning.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << log.Problems();
    EXPECT_EQ(log.Count(LogLevel::Warning, path), 1u) << log.Problems();

    // Once a line gets through, a new failure is reported again.
    DataDirectory::Set(dir.str());
    PublisherAnalytics::TrackCustomEvent("Ingame:back");
    DataDirectory::Set(broken.string());
    log.Clear();
    PublisherAnalytics::TrackCustomEvent("Ingame:again");
    EXPECT_EQ(log.Count(LogLevel::Warning, path), 1u) << log.Problems();
    log.Clear();
  }
  DataDirectory::Set(dir.str());
  const std::vector<json> lines = Lines();
  // Only the one event per row sent while dir was set is here. The failed ones were not kept back
  // and written later.
  ASSERT_EQ(lines.size(), std::size(table));
  for (const json& line : lines)
    EXPECT_EQ(line["name"], "Ingame:back");
}

}  // namespace
