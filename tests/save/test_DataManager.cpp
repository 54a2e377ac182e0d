#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/SessionData.h"
#include "platform/storage/AtomicFile.h"
#include "save/DataCurrency.h"
#include "save/DataSettings.h"
#include "save/DataUser.h"
#include "support/SaveFixture.h"

namespace {

class DataManagerTest : public SaveFixture {
 protected:
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir / name); }
};

TEST_F(DataManagerTest, EachLaterLaunchBacksUpTheFileThePreviousLaunchLeft) {
  Launch();
  for (int launch = 2; launch <= 3; ++launch) {
    SCOPED_TRACE("launch " + std::to_string(launch));
    log.Clear();
    Launch();
    EXPECT_FALSE(SessionData::data->first_launch);
    EXPECT_EQ(log.Count(LogLevel::Info, "First launch"), 0u);
    for (const std::string& file : kStoreFiles) {
      EXPECT_EQ(Counter(FileOf(file)), launch) << file;
      EXPECT_EQ(Counter(BackupOf(file)), launch - 1) << file;
    }
  }
}

TEST_F(DataManagerTest, DamagedFileIsRestoredFromTheCopyOfTheLaunchBefore) {
  Launch();
  DataUser::data->coin_id = 7;
  DataUser::data->Save();
  DataCurrency::data->gems = 30;
  DataCurrency::data->Save();
  Launch();  // reads the files and backs them up

  const std::string damaged = "{\"coin_id\": {\"type\": \"int\", \"val";
  dir.Write("dataUser.es3", damaged);
  AllowProblems();
  log.Clear();
  Launch();

  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "Verify backup failed. Restore backup done: "
                           "dataUser.es3"))
      << log.Problems();
  for (const std::string& warning : Warnings()) {
    EXPECT_NE(warning.find("dataUser.es3"), std::string::npos) << warning;
  }
  EXPECT_EQ(DataUser::data->coin_id, 7);
  // The copy was made before launch 2 counted, so the restored file counts as launch 2.
  EXPECT_EQ(Counter(FileOf("dataUser.es3")), 2);
  EXPECT_EQ(dir.Read("dataUser.es3.damaged"), damaged);  // the bad bytes are not thrown away
  EXPECT_EQ(DataCurrency::data->gems, 30);
  EXPECT_EQ(Counter(FileOf("dataCurrency.es3")), 3);

  log.Clear();
  Launch();
  EXPECT_EQ(log.Problems(), "");
  EXPECT_EQ(DataUser::data->coin_id, 7);
  EXPECT_EQ(Counter(BackupOf("dataUser.es3")), 2);
  EXPECT_EQ(dir.Read("dataUser.es3.damaged"), damaged);
}

// A good file whose backup cannot be written (a full disk) keeps its own, newer values: the
// older copy is not restored over it.
TEST_F(DataManagerTest, GoodFileIsKeptWhenItsBackupCannotBeWritten) {
  Launch();
  Launch();  // dataUser.es3.bak now holds coin_id 0
  DataUser::data->coin_id = 9;
  DataUser::data->Save();
  AllowProblems();
  log.Clear();
  AtomicFile::InjectFault({WriteStep::Open, FaultMode::Fail});
  Launch();
  AtomicFile::ClearFault();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Backup not written: dataUser.es3"))
      << log.Problems();
  EXPECT_FALSE(log.Contains(LogLevel::Warning, "Restore backup done"));
  EXPECT_EQ(DataUser::data->coin_id, 9);
  EXPECT_EQ(Counter(FileOf("dataUser.es3")), 3);
}

// A file that reads as JSON but has lost its counter is replaced by its backup; its own bytes
// are kept aside all the same.
TEST_F(DataManagerTest, RestoreKeepsAReadableFileWithoutItsCounterAside) {
  Launch();
  Launch();
  const std::string odd = "{\"coin_id\": {\"type\": \"int\", \"value\": 3}}";
  dir.Write("dataUser.es3", odd);
  AllowProblems();
  Launch();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Restore backup done: dataUser.es3"));
  EXPECT_EQ(dir.Read("dataUser.es3.damaged"), odd);
}

TEST_F(DataManagerTest, UnreadableFileWithNoBackupEndsAtDefaultsAndKeepsItsBytes) {
  const struct {
    const char* name;
    std::optional<std::string> bytes;  // none: the file is gone
    bool keptAside;
    int coinId;  // what DataUser reads afterwards
  } cases[] = {
      {"cut short", std::string("{\"coin_id\": {\"type\": \"in"), true, 0},
      {"not text", std::string("\xff\xfe\0\x01\x80", 5), true, 0},
      {"deleted", std::nullopt, false, 0},
      {"no counter", std::string(R"({"coin_id":{"type":"int","value":9}})"), false, 9},
  };
  AllowProblems();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir data;
    UseDirectory(data);
    // The first launch counts in the files but backs nothing up yet.
    Launch();
    DataUser::data->coin_id = 5;
    DataCurrency::data->gems = 40;
    DataManager::SaveAllData();
    if (c.bytes) {
      data.Write("dataUser.es3", *c.bytes);
    } else {
      std::filesystem::remove(data / "dataUser.es3");
    }

    log.Clear();
    Launch();
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Verify backup failed. Restore backup failed: dataUser.es3 Error: "))
        << log.Problems();
    EXPECT_EQ(DataUser::data->coin_id, c.coinId);
    EXPECT_EQ(DataUser::data->random_thing, std::vector<int>(32, -1));
    EXPECT_EQ(DataCurrency::data->gems, 40);  // the other stores load as usual
    EXPECT_EQ(Counter(FileOf("dataUser.es3")), 1);
    EXPECT_FALSE(std::filesystem::exists(data / "dataUser.es3.bak"));
    if (c.keptAside) {
      EXPECT_EQ(data.Read("dataUser.es3.damaged"), *c.bytes);
    } else {
      EXPECT_FALSE(std::filesystem::exists(data / "dataUser.es3.damaged"));
    }

    // The rewritten file is good again: the next launch reads it quietly and backs it up.
    DataUser::data->Save();
    log.Clear();
    Launch();
    EXPECT_EQ(log.Problems(), "");
    EXPECT_EQ(DataUser::data->coin_id, c.coinId);
    EXPECT_EQ(Counter(BackupOf("dataUser.es3")), 1);
    if (c.keptAside) {
      EXPECT_EQ(data.Read("dataUser.es3.damaged"), *c.bytes);
    }
  }
}

std::vector<std::string> Pieces(const std::string& text) {
  std::vector<std::string> pieces;
  size_t begin = 0;
  for (size_t end = text.find('|'); end != std::string::npos; end = text.find('|', begin)) {
    pieces.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  pieces.push_back(text.substr(begin));
  return pieces;
}

TEST_F(DataManagerTest, ByteExportAndImportRewriteEachFileWithItsOwnText) {
  Launch();
  DataCurrency::data->gems = 77;  // not saved yet: the export saves first
  DataSettings::data->lang = "de";

  const std::vector<uint8_t> bytes = DataManager::GetByteData();
  const std::string text(bytes.begin(), bytes.end());
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '|');
  const std::vector<std::string> pieces = Pieces(text);
  ASSERT_EQ(pieces.size(), kStoreFiles.size() + 1);
  EXPECT_EQ(pieces.back(), "");
  for (size_t i = 0; i < kStoreFiles.size(); ++i) {
    EXPECT_EQ(pieces[i], dir.Read(kStoreFiles[i])) << kStoreFiles[i];
  }
  EXPECT_EQ(SaveFile::Load<int>("gems", FileOf("dataCurrency.es3")).value, 77);

  DataCurrency::data->gems = 1;
  DataSettings::data->lang = "en";
  DataManager::SaveAllData();
  DataManager::ApplyByteData(bytes);
  for (size_t i = 0; i < kStoreFiles.size(); ++i) {
    EXPECT_EQ(dir.Read(kStoreFiles[i]), pieces[i]) << kStoreFiles[i];
  }
  EXPECT_EQ(DataCurrency::data->gems, 1);  // the fields wait for the next launch

  Launch();
  EXPECT_EQ(DataCurrency::data->gems, 77);
  EXPECT_EQ(DataSettings::data->lang, "de");
}

TEST_F(DataManagerTest, ImportOfABlockWithTooFewPiecesWritesNoFile) {
  Launch();
  const std::string before = dir.Read("dataUser.es3");
  const std::string block = "{}|{}|";
  AllowProblems();
  DataManager::ApplyByteData(std::vector<uint8_t>(block.begin(), block.end()));
  ASSERT_EQ(Warnings().size(), 1u) << log.Problems();
  EXPECT_NE(Warnings()[0].find("no file is written"), std::string::npos) << Warnings()[0];
  EXPECT_EQ(dir.Read("dataUser.es3"), before);
}

}  // namespace
