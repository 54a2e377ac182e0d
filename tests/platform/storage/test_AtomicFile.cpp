#include "platform/storage/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/base/Debug.h"
#include "support/TempDir.h"

namespace {

class StorageAtomicFile : public ::testing::Test {
 protected:
  // An armed fault belongs to no fixture object, so one left over from a test that ended early
  // would hit the next test's write.
  void TearDown() override { AtomicFile::ClearFault(); }

  std::filesystem::path Target() const { return dir / "save.json"; }
  bool TempLeft() const { return std::filesystem::exists(AtomicFile::TempPath(Target())); }

  TempDir dir;
};

// The second content is shorter on purpose: overwriting in place without truncating would leave
// the tail of the first version behind.
TEST_F(StorageAtomicFile, ReplacesTheWholeFileAndLeavesNoTempFile) {
  ASSERT_TRUE(AtomicFile::Write(Target(), "a long first version of the file"));
  const StorageResult second = AtomicFile::Write(Target(), "short");
  EXPECT_TRUE(second.ok) << second.error;
  EXPECT_EQ(dir.Read("save.json"), "short");
  EXPECT_FALSE(TempLeft());
}

struct FaultCase {
  WriteStep step;
  FaultMode mode;
  bool newContent;  // after the fault the target holds the new bytes (else the old ones)
};

// Before the rename the target must be untouched; from the rename on it must be whole.
const FaultCase kFaultCases[] = {
    {WriteStep::Open, FaultMode::Fail, false},
    {WriteStep::Open, FaultMode::Die, false},
    {WriteStep::Write, FaultMode::Fail, false},
    {WriteStep::Write, FaultMode::Die, false},
    {WriteStep::Flush, FaultMode::Fail, false},
    {WriteStep::Flush, FaultMode::Die, false},
    {WriteStep::Close, FaultMode::Fail, false},
    {WriteStep::Close, FaultMode::Die, false},
    {WriteStep::Rename, FaultMode::Fail, false},
    {WriteStep::Rename, FaultMode::Die, false},
    {WriteStep::SyncDirectory, FaultMode::Fail, true},
    {WriteStep::SyncDirectory, FaultMode::Die, true},
};

// Runs the twelve faults with and without an old file, 24 rounds in all, and follows each with a
// normal write.
TEST_F(StorageAtomicFile, FaultAtAnyStepLeavesTheOldOrTheNewFile) {
  const std::string oldBytes = "{\"coins\": {\"type\": \"int\", \"value\": 1}}";
  const std::string newBytes = "{\"coins\": {\"type\": \"int\", \"value\": 222222}}";
  for (const bool hadFile : {true, false}) {
    for (const FaultCase& c : kFaultCases) {
      const bool died = c.mode == FaultMode::Die;
      SCOPED_TRACE(std::string(AtomicFile::StepName(c.step)) + (died ? " dies" : " fails") +
                   (hadFile ? ", over an old file" : ", no old file"));
      // Clears what the previous round left. Removing a file that does not exist is no error, so
      // this also works in the first round.
      std::filesystem::remove(Target());
      std::filesystem::remove(AtomicFile::TempPath(Target()));
      if (hadFile) dir.Write("save.json", oldBytes);
      LogCapture capture;

      // The fault must be armed before the write it should hit. It fires once: the retry below
      // succeeds without a call to ClearFault.
      AtomicFile::InjectFault({c.step, c.mode});
      const StorageResult result = AtomicFile::Write(Target(), newBytes);

      // A failed directory sync only costs durability: the new file is in place.
      const bool reportsSuccess = c.step == WriteStep::SyncDirectory && !died;
      // At the directory sync the result and the content can disagree: dying there reports no
      // success although the new bytes are already in place.
      EXPECT_EQ(result.ok, reportsSuccess) << result.error;
      if (!result.ok) {
        EXPECT_NE(result.error.find("save.json"), std::string::npos) << result.error;
      }
      // An injected failure carries the system's text for an I/O error. A simulated crash has only
      // to name the file.
      if (!died && !reportsSuccess) {
        EXPECT_NE(result.error.find("Input/output error"), std::string::npos) << result.error;
      }
      if (c.newContent) {
        EXPECT_EQ(dir.Read("save.json"), newBytes);
      } else if (hadFile) {
        EXPECT_EQ(dir.Read("save.json"), oldBytes);
      } else {
        EXPECT_FALSE(std::filesystem::exists(Target()));
      }
      // A failing write cleans up; a crash between creating and renaming the temporary file
      // leaves it behind (torn, when it hits the Write step) for the next write to overwrite.
      const bool tempRemains =
          died && c.step != WriteStep::Open && c.step != WriteStep::SyncDirectory;
      // Dying at Rename leaves the temporary file, for example. Dying at Open comes before it
      // exists, and at SyncDirectory it already has the target's name.
      EXPECT_EQ(TempLeft(), tempRemains);

      const StorageResult retry = AtomicFile::Write(Target(), "after");
      EXPECT_TRUE(retry.ok) << retry.error;
      EXPECT_EQ(dir.Read("save.json"), "after");
      EXPECT_FALSE(TempLeft());
    }
  }
}

// Whatever holds the temporary name is replaced, never written through: a link planted there
// must not let a save overwrite the file it points to, and a crashed write's leftover must not
// block the next write.
TEST_F(StorageAtomicFile, TemporaryNameIsNeverFollowed) {
  dir.Write("victim", "precious");
  struct Leftover {
    const char* name;
    std::function<void(const std::filesystem::path&)> place;
  };
  const Leftover leftovers[] = {
      {"link to a file",
       [&](const auto& at) { std::filesystem::create_symlink(dir / "victim", at); }},
      {"link to nowhere",
       [&](const auto& at) { std::filesystem::create_symlink(dir / "new_victim", at); }},
      {"stale temporary file", [&](const auto& at) { dir.Write(at.filename().string(), "torn"); }},
  };
  for (const Leftover& leftover : leftovers) {
    SCOPED_TRACE(leftover.name);
    leftover.place(AtomicFile::TempPath(Target()));
    const StorageResult written = AtomicFile::Write(Target(), "saved");
    EXPECT_TRUE(written.ok) << written.error;
    EXPECT_EQ(dir.Read("save.json"), "saved");
    EXPECT_FALSE(std::filesystem::is_symlink(Target()));
    EXPECT_EQ(dir.Read("victim"), "precious");
    EXPECT_FALSE(std::filesystem::exists(dir / "new_victim"));
    EXPECT_FALSE(TempLeft());
  }
}

TEST_F(StorageAtomicFile, ReportsThePathAndTheReasonOfARealFailure) {
  dir.Write("file", "a regular file");
  // The parent is a regular file, so creating the temporary file fails first, and the error names
  // that path rather than the target's.
  const StorageResult underFile = AtomicFile::Write(dir / "file" / "save.json", "x");
  EXPECT_FALSE(underFile.ok);
  EXPECT_NE(underFile.error.find((dir / "file" / "save.json.tmp").string()), std::string::npos)
      << underFile.error;
  EXPECT_NE(underFile.error.find("Not a directory"), std::string::npos) << underFile.error;

  // A file cannot be renamed over a directory. The temporary file is written without trouble here,
  // so this checks the cleanup after a real rename error.
  std::filesystem::create_directory(Target());
  const StorageResult overDirectory = AtomicFile::Write(Target(), "x");
  EXPECT_FALSE(overDirectory.ok);
  EXPECT_NE(overDirectory.error.find("cannot replace " + Target().string()), std::string::npos)
      << overDirectory.error;
  EXPECT_TRUE(std::filesystem::is_directory(Target()));
  EXPECT_FALSE(TempLeft());
}

}  // namespace
