/*
 * Tests which directory is picked for the game's data and what happens when it is set. The choice
 * depends on process-wide environment variables, so a fixture saves them before each test and puts
 * them back afterwards, leaving each case free to overwrite them. The tests that set a directory
 * work inside temporary folders and look at the disk or the captured log.
 */
#include "platform/storage/DataDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Debug.h"
#include "support/TempDir.h"

namespace {

// Gives each test its own environment and restores the process's afterwards.
class StorageDataDirectory : public ::testing::Test {
 protected:
  StorageDataDirectory() {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      // Copied into a string because a later setenv may invalidate getenv's pointer; nullopt keeps
      // "unset" apart from "set but empty".
      saved_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  ~StorageDataDirectory() override {
    // Relies on saved_ having been filled in the order of kNames.
    for (size_t i = 0; i < saved_.size(); ++i)
      SetVariable(kNames[i], saved_[i]);
  }

  static void SetVariable(const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

  static constexpr const char* kNames[] = {"PUSHTOPIA_DATA_DIR", "XDG_DATA_HOME", "HOME"};
  std::vector<std::optional<std::string>> saved_;
};

struct ResolveCase {
  const char* name;
  std::string cli;
  // nullopt removes the variable, while "" sets it to an empty value.
  std::optional<std::string> dataDir, xdg, home;
  std::string expected;
};

TEST_F(StorageDataDirectory, ResolvesCommandLineThenEnvironmentThenXdgThenHome) {
  const ResolveCase cases[] = {
      {"command line wins", "/cli", "/env", "/xdg", "/home/p", "/cli"},
      {"environment next", "", "/env", "/xdg", "/home/p", "/env"},
      {"empty variable is unset", "", "", "/xdg", "/home/p", "/xdg/pushtopia"},
      {"xdg next", "", std::nullopt, "/xdg", "/home/p", "/xdg/pushtopia"},
      {"relative xdg is ignored", "", std::nullopt, "rel", "/home/p",
       "/home/p/.local/share/pushtopia"},
      {"home last", "", std::nullopt, std::nullopt, "/home/p", "/home/p/.local/share/pushtopia"},
  };
  for (const ResolveCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All three are written for every case, so nothing carries over from the case before.
    SetVariable("PUSHTOPIA_DATA_DIR", c.dataDir);
    SetVariable("XDG_DATA_HOME", c.xdg);
    SetVariable("HOME", c.home);
    EXPECT_EQ(DataDirectory::Resolve(c.cli), c.expected);
  }
}

TEST_F(StorageDataDirectory, SetCreatesTheDirectory) {
  TempDir dir;
  // Neither level exists yet, so Set has to create the parent too.
  const std::string nested = (dir / "a" / "b").string();
  DataDirectory::Set(nested);
  EXPECT_EQ(DataDirectory::Get(), nested);
  EXPECT_TRUE(std::filesystem::is_directory(nested));
}

TEST_F(StorageDataDirectory, SetWarnsNamingAPathItCannotCreate) {
  TempDir dir;
  // A regular file cannot have children, so creating the path below it must fail.
  dir.Write("file", "x");
  const std::string blocked = (dir / "file" / "data").string();
  LogCapture capture;
  DataDirectory::Set(blocked);
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, blocked)) << capture.Problems();
}

}  // namespace
