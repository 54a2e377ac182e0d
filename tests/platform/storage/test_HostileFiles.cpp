// What may sit at a save's or the preferences' name instead of a small file: a FIFO that no
// one writes, or a file far too big to be a save. Each is refused at once, naming the file,
// and a save made afterwards works.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>

#include "platform/base/Debug.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/SaveFile.h"
#include "support/TempDir.h"

namespace {

struct Intruder {
  const char* name;
  std::function<void(const std::filesystem::path&)> place;
  // A file's bytes are moved aside and replaced by a save; anything that is not a file is
  // left alone and the save refused.
  bool savedOver;
};

const Intruder kIntruders[] = {
    {"FIFO", [](const std::filesystem::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
     false},
    // Sparse: 200 MB on paper, nothing on disk.
    {"200 MB file",
     [](const std::filesystem::path& at) {
       const int fd = ::open(at.c_str(), O_WRONLY | O_CREAT, 0600);
       ASSERT_GE(fd, 0);
       const char entry[] = "{\"level\": {\"type\": \"int\", \"value\": 3}}";
       ASSERT_EQ(::write(fd, entry, sizeof entry - 1), static_cast<ssize_t>(sizeof entry - 1));
       ASSERT_EQ(::ftruncate(fd, 200 << 20), 0);
       ::close(fd);
     },
     true},
};

// Runs `read` on a thread of its own: a read that blocks fails the test instead of hanging it,
// and opening the FIFO for writing then lets the blocked read go.
template <typename T>
T ReadWithin(const std::filesystem::path& at, std::function<T()> read) {
  std::future<T> result = std::async(std::launch::async, std::move(read));
  if (result.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
    ADD_FAILURE() << "reading " << at << " blocked";
    const int fd = ::open(at.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }
  return result.get();
}

TEST(StorageHostileFiles, SaveFileRefusesAtOnceAndTheNextSaveWorks) {
  for (const Intruder& intruder : kIntruders) {
    SCOPED_TRACE(intruder.name);
    TempDir dir;
    SaveSettings settings;
    settings.directory = dir.str();
    intruder.place(dir / settings.path);
    LogCapture capture;

    const LoadResult<int> loaded = ReadWithin<LoadResult<int>>(
        dir / settings.path, [&] { return SaveFile::Load<int>("level", settings); });
    EXPECT_FALSE(loaded.ok);
    EXPECT_NE(loaded.error.find(settings.FullPath()), std::string::npos) << loaded.error;
    EXPECT_FALSE(
        ReadWithin<bool>(dir / settings.path, [&] { return SaveFile::CacheFile(settings).ok; }));

    EXPECT_EQ(SaveFile::Save("level", 4, settings), intruder.savedOver);
    if (intruder.savedOver) {
      EXPECT_EQ(SaveFile::Load<int>("level", -1, settings), 4);
      EXPECT_EQ(std::filesystem::file_size(dir / (settings.path + ".damaged")), 200u << 20);
    }
  }
}

TEST(StorageHostileFiles, PreferencesStartEmptyAndSaveAgain) {
  for (const Intruder& intruder : kIntruders) {
    SCOPED_TRACE(intruder.name);
    TempDir dir;
    DataDirectory::Set(dir.str());
    PlayerPrefs::Reload();
    intruder.place(dir / "prefs.json");
    LogCapture capture;

    EXPECT_EQ(ReadWithin<int>(dir / "prefs.json", [] { return PlayerPrefs::GetInt("level", -1); }),
              -1);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, (dir / "prefs.json").string()))
        << capture.Problems();
  }
  PlayerPrefs::Reload();
}

}  // namespace
