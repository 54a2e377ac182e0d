/*
 * Checks the in-memory copy of a save file that is used when the settings name the cache as
 * location. CacheFile, or the first cached operation, fills the copy from disk; cached saves and
 * loads then work on it, and StoreCachedFile writes it back. The tests compare the cached view
 * with the disk view of the same path to see when a change crosses over.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/base/Debug.h"
#include "platform/storage/SaveFile.h"
#include "support/TempDir.h"

namespace {

class StorageSaveFileCache : public ::testing::Test {
 protected:
  StorageSaveFileCache() {
    onDisk.directory = dir.str();
    // Copied after the directory is set, so both settings lead to the same file and differ in
    // location alone.
    cached = onDisk;
    cached.location = SaveLocation::Cache;
  }

  TempDir dir;
  SaveSettings onDisk;
  SaveSettings cached;
};

TEST_F(StorageSaveFileCache, ChangesReachTheFileOnlyWhenStoredAndKeepItsOtherKeys) {
  ASSERT_TRUE(SaveFile::Save("coins", 1, onDisk));
  ASSERT_TRUE(SaveFile::Save("name", std::string("Ada"), onDisk));
  const CacheResult read = SaveFile::CacheFile(onDisk);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_TRUE(read.fileFound);

  ASSERT_TRUE(SaveFile::Save("coins", 2, cached));
  ASSERT_TRUE(SaveFile::Save("gems", int64_t{5}, cached));
  EXPECT_EQ(SaveFile::Load<int>("coins", cached).value, 2);
  // The disk still holds 1 while the cache holds 2, so the cached save has not written through.
  EXPECT_EQ(SaveFile::Load<int>("coins", onDisk).value, 1);
  EXPECT_FALSE(SaveFile::KeyExists("gems", onDisk));

  const StorageResult stored = SaveFile::StoreCachedFile(onDisk);
  ASSERT_TRUE(stored.ok) << stored.error;
  EXPECT_EQ(SaveFile::Load<int>("coins", onDisk).value, 2);
  EXPECT_EQ(SaveFile::Load<int64_t>("gems", onDisk).value, 5);
  EXPECT_EQ(SaveFile::Load<std::string>("name", onDisk).value, "Ada");
}

TEST_F(StorageSaveFileCache, FirstCachedUseReadsTheFileSoAStoreDropsNothing) {
  ASSERT_TRUE(SaveFile::Save("coins", 1, onDisk));
  // Nothing called CacheFile first, so this save has to read the file itself. Starting from an
  // empty copy, the store below would drop the coins.
  ASSERT_TRUE(SaveFile::Save("level", 3, cached));
  ASSERT_TRUE(SaveFile::StoreCachedFile(cached));
  EXPECT_EQ(SaveFile::Load<int>("coins", onDisk).value, 1);
  EXPECT_EQ(SaveFile::Load<int>("level", onDisk).value, 3);
}

TEST_F(StorageSaveFileCache, MissingFileGivesAnEmptyCacheThatStoresANewFile) {
  const CacheResult read = SaveFile::CacheFile(onDisk);
  EXPECT_TRUE(read.ok) << read.error;
  EXPECT_FALSE(read.fileFound);
  // The problem is a missing key and not a missing file, because an empty cache now stands in for
  // the file.
  EXPECT_EQ(SaveFile::Load<int>("coins", cached).problem, LoadError::MissingKey);

  ASSERT_TRUE(SaveFile::Save("coins", 4, cached));
  EXPECT_FALSE(SaveFile::FileExists(onDisk));
  ASSERT_TRUE(SaveFile::StoreCachedFile(onDisk));
  EXPECT_EQ(SaveFile::Load<int>("coins", onDisk).value, 4);
}

TEST_F(StorageSaveFileCache, DamagedFileFailsToCacheAndIsKeptAsideWhenStored) {
  const std::string garbage = "{\"coins\": {\"type\": \"int\", \"val";
  dir.Write("save.json", garbage);
  const std::string path = onDisk.FullPath();
  {
    LogCapture capture;
    const CacheResult read = SaveFile::CacheFile(onDisk);
    EXPECT_FALSE(read.ok);
    EXPECT_TRUE(read.fileFound);
    EXPECT_NE(read.error.find(path + " is a damaged save file"), std::string::npos) << read.error;
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, path)) << capture.Problems();
  }
  // After the failed read the cache acts as empty, and it still accepts the save below.
  EXPECT_FALSE(SaveFile::KeyExists("coins", cached));

  ASSERT_TRUE(SaveFile::Save("coins", 9, cached));
  // A new capture, so the warning about the copy kept aside must come from the store and not from
  // the earlier read.
  LogCapture capture;
  ASSERT_TRUE(SaveFile::StoreCachedFile(onDisk));
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, path + ".damaged")) << capture.Problems();
  EXPECT_EQ(dir.Read("save.json.damaged"), garbage);
  EXPECT_EQ(SaveFile::Load<int>("coins", onDisk).value, 9);
}

TEST_F(StorageSaveFileCache, EachFileHasItsOwnCacheAndNothingCachedCannotBeStored) {
  SaveSettings otherCached = cached;
  otherCached.path = "other.json";
  // Nothing has used this path through the cache yet, so there is nothing to store, and the error
  // names the file.
  const StorageResult nothing = SaveFile::StoreCachedFile(otherCached);
  EXPECT_FALSE(nothing.ok);
  EXPECT_NE(nothing.error.find(otherCached.FullPath()), std::string::npos) << nothing.error;

  ASSERT_TRUE(SaveFile::Save("coins", 1, cached));
  ASSERT_TRUE(SaveFile::Save("coins", 2, otherCached));
  EXPECT_EQ(SaveFile::Load<int>("coins", cached).value, 1);
  EXPECT_EQ(SaveFile::Load<int>("coins", otherCached).value, 2);
}

}  // namespace
