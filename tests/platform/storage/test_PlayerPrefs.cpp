/*
 * Exercises the preference store through its static calls, with a temporary directory standing in
 * for the player's data directory. Values go into memory first, reach prefs.json on Save, and are
 * dropped from memory by Reload, so a check placed after Reload reads what the file holds. The
 * store is shared by the whole process, which is why the fixture points it at a new directory and
 * reloads it before each test. Log captures check the warnings that go with refused, damaged or
 * abandoned data.
 */
#include "platform/storage/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/base/Debug.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataDirectory.h"
#include "support/TempDir.h"

namespace {

// The directory has to be set before Reload, so that the next access reads from this test's
// directory and not from values an earlier test left in memory. The destructor clears any injected
// write fault, since that too is global and would fail a later test's save.
class StoragePlayerPrefs : public ::testing::Test {
 protected:
  StoragePlayerPrefs() {
    DataDirectory::Set(dir.str());
    PlayerPrefs::Reload();
  }
  ~StoragePlayerPrefs() override { AtomicFile::ClearFault(); }

  TempDir dir;
};

TEST_F(StoragePlayerPrefs, KeepsEachTypeAndGivesTheDefaultForAnyOtherType) {
  PlayerPrefs::SetInt("level", -42);
  PlayerPrefs::SetFloat("volume", 0.1f);
  PlayerPrefs::SetString("name", "Zoë 🎲 コイン");

  EXPECT_EQ(PlayerPrefs::GetInt("level"), -42);
  EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "Zoë 🎲 コイン");

  // A stored value is not converted: the int -42 read as a float gives the caller's 7.5, just as a
  // missing key would.
  EXPECT_EQ(PlayerPrefs::GetFloat("level", 7.5f), 7.5f);
  EXPECT_EQ(PlayerPrefs::GetString("level", "none"), "none");
  EXPECT_EQ(PlayerPrefs::GetInt("volume", 3), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("name", 3), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("missing", 9), 9);
  EXPECT_FALSE(PlayerPrefs::HasKey("missing"));

  // Setting another type replaces the value and its type.
  PlayerPrefs::SetString("level", "ten");
  EXPECT_EQ(PlayerPrefs::GetInt("level", 1), 1);
  EXPECT_EQ(PlayerPrefs::GetString("level"), "ten");
}

TEST_F(StoragePlayerPrefs, RefusesValuesItCannotWriteBack) {
  PlayerPrefs::SetFloat("volume", 0.5f);
  PlayerPrefs::SetString("name", "ok");
  // Capturing starts after the two good values are set, so the count of 2 belongs to the refused
  // ones.
  LogCapture capture;
  PlayerPrefs::SetFloat("volume", std::numeric_limits<float>::quiet_NaN());
  // The bytes 0xff and 0xfe cannot occur in UTF-8, and JSON has no form for NaN, so both setters
  // warn and leave the earlier value in place.
  PlayerPrefs::SetString("name", "\xff\xfe");
  EXPECT_EQ(capture.Count(LogLevel::Warning), 2u) << capture.Problems();
  EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.5f);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "ok");
  EXPECT_TRUE(PlayerPrefs::Save());
}

TEST_F(StoragePlayerPrefs, DeleteKeyAndDeleteAllLastAcrossSave) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetInt("b", 2);
  PlayerPrefs::SetInt("c", 3);
  ASSERT_TRUE(PlayerPrefs::Save());

  PlayerPrefs::DeleteKey("a");
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  ASSERT_TRUE(PlayerPrefs::Save());
  // Without this Reload the check would see the deletion in memory and say nothing about the file.
  PlayerPrefs::Reload();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);

  PlayerPrefs::DeleteAll();
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Reload();
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  EXPECT_FALSE(PlayerPrefs::HasKey("c"));
}

TEST_F(StoragePlayerPrefs, SavedValuesSurviveReloadAndUnsavedOnesDoNot) {
  PlayerPrefs::SetInt("level", 12);
  PlayerPrefs::SetFloat("volume", 0.1f);
  PlayerPrefs::SetString("name", "Grüße");
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::SetInt("unsaved", 1);

  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 12);
  EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "Grüße");
  EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
  // Floats are written as short decimals a person can read and edit.
  EXPECT_NE(dir.Read("prefs.json").find("\"volume\": 0.1\n"), std::string::npos)
      << dir.Read("prefs.json");
}

TEST_F(StoragePlayerPrefs, FollowsTheDataDirectory) {
  PlayerPrefs::SetInt("level", 5);
  ASSERT_TRUE(PlayerPrefs::Save());

  TempDir other;
  DataDirectory::Set(other.str());
  EXPECT_FALSE(PlayerPrefs::HasKey("level"));
  PlayerPrefs::SetInt("level", 6);
  {
    // The capture opens before the directory changes back, so the warning is caught whether the
    // switch or the next read raises it. The unsaved 6 belongs to the other directory and must not
    // replace the saved 5 here.
    LogCapture capture;
    DataDirectory::Set(dir.str());
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 5);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "unsaved preferences of " + other.str()))
        << capture.Problems();
  }
}

TEST_F(StoragePlayerPrefs, HandEditedNumbersOutsideTheTypeGiveTheDefault) {
  // 10000000000 is above the int maximum of 2147483647, 1 is an integer and not a float, and 1e300
  // is above the float maximum of about 3.4e38.
  dir.Write("prefs.json", R"({"big": 10000000000, "whole": 1, "huge": 1e300, "list": [1]})");
  EXPECT_EQ(PlayerPrefs::GetInt("big", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetFloat("whole", -1.f), -1.f);
  EXPECT_EQ(PlayerPrefs::GetFloat("huge", -1.f), -1.f);
  EXPECT_EQ(PlayerPrefs::GetInt("list", -1), -1);
  // Values this store does not use are kept when it saves.
  PlayerPrefs::SetInt("level", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_NE(dir.Read("prefs.json").find("\"list\""), std::string::npos);
}

TEST_F(StoragePlayerPrefs, DamagedFileIsKeptAsideAndPrefsStartEmpty) {
  const size_t depth = 100000;
  const std::string cases[] = {
      "{\"level\": 3, \"vol",
      // Deep enough to overflow the stack of anything that copies or writes it.
      "{\"level\": 3, \"vol\": " + std::string(depth, '[') + std::string(depth, ']') + "}",
  };
  for (const std::string& garbage : cases) {
    SCOPED_TRACE(garbage.substr(0, 20));
    TempDir caseDir;
    DataDirectory::Set(caseDir.str());
    PlayerPrefs::Reload();
    // Writing after Reload works because the file is read at the first access, which is the GetInt
    // below.
    caseDir.Write("prefs.json", garbage);
    LogCapture capture;
    EXPECT_EQ(PlayerPrefs::GetInt("level", -1), -1);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, (caseDir / "prefs.json").string()))
        << capture.Problems();
    // The copy exists before any save, so the damaged bytes are already kept when the new file is
    // written.
    EXPECT_EQ(caseDir.Read("prefs.json.damaged"), garbage);

    PlayerPrefs::SetInt("level", 4);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 4);
    EXPECT_EQ(caseDir.Read("prefs.json.damaged"), garbage);
  }
}

TEST_F(StoragePlayerPrefs, FailedSaveKeepsChangesForTheNextSave) {
  PlayerPrefs::SetInt("level", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::SetInt("level", 2);
  {
    LogCapture capture;
    AtomicFile::InjectFault({WriteStep::Rename, FaultMode::Fail});
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, (dir / "prefs.json").string()))
        << capture.Problems();
  }
  // No value is set again and the fault is not cleared: the failed save used up the fault and left
  // the 2 still waiting to be written.
  EXPECT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 2);
}

}  // namespace
