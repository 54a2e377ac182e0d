// Saves that cannot reach the disk: a disk that fills up mid-write (a file size limit makes
// every write fail part-way, as ENOSPC does) and a data directory where nothing can be
// created. The game keeps its values in memory, warns once per file and failure, and the files on
// disk stay exactly as the last good save left them.

#include <csignal>
#include <filesystem>
#include <map>
#include <string>

#include <sys/resource.h>

#include "save/DataCurrency.h"
#include "save/DataProgress.h"
#include "support/SaveFixture.h"

namespace {

// While alive, no file of this process may grow past `bytes`.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

class SaveFailures : public SaveFixture {
 protected:
  SaveFailures() {
    AllowProblems();
    Launch();
    DataCurrency::data->gems = 40;
    DataManager::SaveAllData();
    Launch();
    for (const std::string& file : kStoreFiles)
      saved[file] = dir.Read(file);
  }
  int WarningsAbout(const std::string& file) const {
    int count = 0;
    for (const std::string& line : Warnings())
      count += line.find(file) != std::string::npos ? 1 : 0;
    return count;
  }
  void ExpectFilesAsSaved() const {
    for (const std::string& file : kStoreFiles) {
      EXPECT_EQ(dir.Read(file), saved.at(file)) << file;
      EXPECT_FALSE(std::filesystem::exists(dir / (file + ".damaged"))) << file;
    }
  }
  std::map<std::string, std::string> saved;
};

TEST_F(SaveFailures, FullDiskWarnsOncePerFileAndKeepsTheLastGoodSave) {
  log.Clear();
  {
    const FileSizeLimit full(16);
    for (int gems = 41; gems <= 43; ++gems) {  // three save points on a full disk
      DataCurrency::data->gems = gems;
      DataProgress::data->lvl_finish = gems;
      DataManager::SaveAllData();
    }
  }
  for (const std::string& file : kStoreFiles) {
    EXPECT_EQ(WarningsAbout(file), 1) << file << "\n" << log.Problems();
    EXPECT_FALSE(std::filesystem::exists(dir / (file + ".tmp"))) << file;
  }
  ExpectFilesAsSaved();
  EXPECT_EQ(DataCurrency::data->gems, 43);  // the game plays on with its values

  // Space again: the next save point writes everything, and a later failure warns anew.
  log.Clear();
  DataManager::SaveAllData();
  EXPECT_EQ(log.Problems(), "");
  Launch();
  EXPECT_EQ(DataCurrency::data->gems, 43);
  EXPECT_EQ(DataProgress::data->lvl_finish, 43);
  {
    const FileSizeLimit full(16);
    DataManager::SaveAllData();
  }
  EXPECT_EQ(WarningsAbout("dataCurrency.es3"), 1);
}

// Every file's temporary name taken by a directory: nothing can be written, as in a read-only
// data directory (which root, running the tests, could write all the same).
TEST_F(SaveFailures, UnwritableDirectoryBootsLoadsAndCorruptsNothing) {
  for (const std::string& file : kStoreFiles) {
    std::filesystem::create_directory(dir / (file + ".tmp"));
    std::filesystem::create_directory(dir / (file + ".bak.tmp"));
  }
  std::filesystem::create_directory(dir / "prefs.json.tmp");
  log.Clear();
  Launch();
  EXPECT_EQ(DataCurrency::data->gems, 40);
  for (const std::string& file : kStoreFiles)
    EXPECT_GE(WarningsAbout(file), 1) << file;  // the launch counter could not be raised

  log.Clear();
  for (int i = 0; i < 3; ++i) {
    DataCurrency::data->gems = 50 + i;
    DataManager::SaveAllData();
  }
  // The boot has said that each file cannot be written; the save points do not repeat it.
  EXPECT_EQ(log.Problems(), "");
  ExpectFilesAsSaved();
  EXPECT_EQ(DataCurrency::data->gems, 52);
}

}  // namespace
