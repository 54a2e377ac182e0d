/*
 * Checks the path of a translation from CSV text to a label on screen: parsing rows, loading them
 * as a table, choosing a language, looking up a term and showing it through LocalizedText. Table
 * and language are reached through static calls and shared by the tests, so a test that looks up
 * terms loads its table first. English is the required column and the fallback for empty cells.
 * Refused tables and languages must leave the current ones in force.
 */
#include "platform/locale/Localization.h"

#include <gtest/gtest.h>

#include "platform/assets/SceneManager.h"
#include "platform/base/Debug.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

namespace {

// Opens with a UTF-8 byte order mark, which must not become part of the first header name, and
// mixes CRLF with LF row ends. Empty cells stand for missing translations. The hex escape ends at
// the "t" of "term"; a header starting with a hex digit would be swallowed by it.
const char* kTable =
    "\xEF\xBB\xBFterm,en,fr,zh-CN,zh-TW\r\n"
    "play,Play,Jouer,开始,開始\r\n"
    "greeting,\"Hello, \"\"friend\"\"\",,,\n"
    "multi,\"two\nlines\",deux,,\n";

class LocalizationTest : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running against a missing table.
  void SetUp() override { ASSERT_TRUE(Localization::LoadFromText(kTable, "terms.csv")); }
};

TEST(Csv, QuotesSeparatorsAndLineBreaks) {
  std::vector<std::vector<std::string>> rows;
  // A comma or line break inside quotes stays in its field, a doubled quote gives one quote, and
  // two commas in a row give an empty field. The last row counts although no line break ends it.
  ASSERT_TRUE(ParseCsv("a,\"b,c\",\"d\"\"e\"\r\n\"f\ng\",,h", rows));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"a", "b,c", "d\"e"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"f\ng", "", "h"}));
  EXPECT_FALSE(ParseCsv("a,\"never closed", rows));
}

TEST_F(LocalizationTest, LooksUpInTheCurrentLanguageWithEnglishFallback) {
  ASSERT_TRUE(Localization::SetLanguage("fr"));
  EXPECT_EQ(Localization::Get("play"), "Jouer");
  EXPECT_EQ(Localization::Get("greeting"), "Hello, \"friend\"");  // not translated: English
  EXPECT_EQ(Localization::Get("multi"), "deux");
  ASSERT_TRUE(Localization::SetLanguage("zh-TW"));
  EXPECT_EQ(Localization::Get("play"), "開始");
  EXPECT_EQ(Localization::Get("multi"), "two\nlines");

  // Capturing starts here so that the count below covers just these lookups.
  LogCapture log;
  EXPECT_FALSE(Localization::SetLanguage("xx"));
  EXPECT_EQ(Localization::currentLanguage(), "zh-TW");
  // A term that is not in the table comes back as its own name. The call is repeated to show that
  // the second miss adds no warning.
  EXPECT_EQ(Localization::Get("no_such_term"), "no_such_term");
  EXPECT_EQ(Localization::Get("no_such_term"), "no_such_term");
  EXPECT_EQ(log.Count(LogLevel::Warning, "no_such_term"), 1u);  // warned once
}

TEST_F(LocalizationTest, DeviceLocalesMapToTableCodes) {
  // The encoding suffix is ignored and the region decides between the two Chinese columns. Hong
  // Kong has no column of its own and takes zh-TW; an empty locale gives English.
  const struct {
    const char* locale;
    const char* code;
  } cases[] = {{"fr_FR.UTF-8", "fr"},
               {"zh_CN.UTF-8", "zh-CN"},
               {"zh_TW", "zh-TW"},
               {"zh_HK.UTF-8", "zh-TW"},
               {"en_US", "en"},
               {"de_DE", "en"} /* no de column */,
               {"", "en"}};
  for (const auto& c : cases)
    EXPECT_EQ(Localization::LanguageForLocale(c.locale), c.code) << c.locale;
}

TEST(LocalizationLoad, BadTablesAreRefusedAndTheOldOneKept) {
  ASSERT_TRUE(Localization::LoadFromText("term,en\nok,Fine\n", "good.csv"));
  LogCapture log;
  // Each table breaks one rule: the first column is not "term", there is no "en" column, or a
  // quote is never closed.
  EXPECT_FALSE(Localization::LoadFromText("name,en\n", "bad1.csv"));
  EXPECT_FALSE(Localization::LoadFromText("term,fr\nx,y\n", "bad2.csv"));
  EXPECT_FALSE(Localization::LoadFromText("term,en\nx,\"open\n", "bad3.csv"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "bad1.csv"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "bad2.csv"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "bad3.csv"));
  EXPECT_EQ(Localization::Get("ok"), "Fine");
}

}  // namespace

namespace {

class LocalizedLabel : public EngineFixture {};

TEST_F(LocalizedLabel, ShowsItsTermAndFollowsTheLanguage) {
  ASSERT_TRUE(Localization::LoadFromText(kTable, "terms.csv"));
  ASSERT_TRUE(Localization::SetLanguage("en"));
  LoadScene(R"({ "objects": [ { "name": "Label", "components": [
      { "type": "Text", "text": "?" }, { "type": "LocalizedText", "term": "play" } ] } ] })");
  Text* text = SceneManager::GetActiveScene()->Find("Label")->GetComponent<Text>();
  EXPECT_EQ(std::string(text->text), "Play");
  // No frame runs between this call and the check, so the label has to be updated during
  // SetLanguage itself; the same holds for SetTerm below.
  Localization::SetLanguage("fr");
  EXPECT_EQ(std::string(text->text), "Jouer");
  text->gameObject()->GetComponent<LocalizedText>()->SetTerm("multi");
  EXPECT_EQ(std::string(text->text), "deux");
  // The language is static and outlives this scene, so English is put back for later tests.
  Localization::SetLanguage("en");
}

}  // namespace
