/*
 * Checks keyed saving, raw text, backups and failure handling against real files in a temporary
 * directory. A save stores each value under its key together with a type name, and a load compares
 * that type with the one asked for. Failures come back as a result with an error text, or as false
 * with a logged warning, so the tests look at both channels. Several tests write bytes straight to
 * the save path to reach states that normal saving does not produce. Write faults are global, so
 * the fixture clears them afterwards.
 */
#include "platform/storage/SaveFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/base/Debug.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataDirectory.h"
#include "support/TempDir.h"

namespace {

bool Mentions(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The settings carry a directory and leave the path at its default, which the tests rely on being
// save.json. FilePath and WriteSave spell that name out, so a new default has to be changed there
// too.
class StorageSaveFile : public ::testing::Test {
 protected:
  StorageSaveFile() { settings.directory = dir.str(); }
  ~StorageSaveFile() override { AtomicFile::ClearFault(); }

  std::string FilePath() const { return (dir / "save.json").string(); }

  TempDir dir;
  SaveSettings settings;
};

// Rows and columns differ in number, so a save or load that swapped them would not compare equal.
// The int maximum checks the upper end of the range.
IntGrid MakeIntGrid() {
  IntGrid grid(2, 3);
  grid.At(0, 0) = 1;
  grid.At(0, 2) = -7;
  grid.At(1, 1) = std::numeric_limits<int>::max();
  return grid;
}

BoolGrid MakeBoolGrid() {
  BoolGrid grid(2, 4);
  grid.At(0, 1) = true;
  grid.At(1, 3) = true;
  return grid;
}

TEST_F(StorageSaveFile, EveryTypeRoundTripsAndKeepsTheOtherKeys) {
  // Quotes, the backslash, newline and tab need escaping inside a JSON string, while the accented
  // letters, the Chinese text and the emoji cover UTF-8 sequences of two, three and four bytes.
  const std::string text = "Grüße, 世界 🎲 \"quoted\" \\ \n tab\t";
  const int64_t big = std::numeric_limits<int64_t>::min();
  const std::vector<int> ints = {3, -1, 0, std::numeric_limits<int>::min()};
  ASSERT_TRUE(SaveFile::Save("int", -12, settings));
  ASSERT_TRUE(SaveFile::Save("long", big, settings));
  ASSERT_TRUE(SaveFile::Save("float", 0.1f, settings));
  // denorm_min is the smallest positive float, about 1.4e-45, and would come back as zero if the
  // text form lost precision.
  ASSERT_TRUE(SaveFile::Save("tiny", std::numeric_limits<float>::denorm_min(), settings));
  ASSERT_TRUE(SaveFile::Save("bool", true, settings));
  ASSERT_TRUE(SaveFile::Save("string", text, settings));
  ASSERT_TRUE(SaveFile::Save("empty", std::string(), settings));
  ASSERT_TRUE(SaveFile::Save("ints", ints, settings));
  ASSERT_TRUE(SaveFile::Save("grid", MakeIntGrid(), settings));
  ASSERT_TRUE(SaveFile::Save("flags", MakeBoolGrid(), settings));

  EXPECT_EQ(SaveFile::Load<int>("int", settings).value, -12);
  EXPECT_EQ(SaveFile::Load<int64_t>("long", settings).value, big);
  EXPECT_EQ(SaveFile::Load<float>("float", settings).value, 0.1f);
  EXPECT_EQ(SaveFile::Load<float>("tiny", settings).value,
            std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(SaveFile::Load<bool>("bool", settings).value, true);
  EXPECT_EQ(SaveFile::Load<std::string>("string", settings).value, text);
  const LoadResult<std::string> empty = SaveFile::Load<std::string>("empty", settings);
  EXPECT_TRUE(empty.ok) << empty.error;
  EXPECT_EQ(empty.value, "");
  EXPECT_EQ(SaveFile::Load<std::vector<int>>("ints", settings).value, ints);
  EXPECT_EQ(SaveFile::Load<IntGrid>("grid", settings).value, MakeIntGrid());
  const BoolGrid flags = SaveFile::Load<BoolGrid>("flags", settings).value;
  EXPECT_EQ(flags, MakeBoolGrid());
  // These look at single cells, so the test does not rest on the grid's equality operator alone.
  EXPECT_TRUE(flags.At(1, 3));
  EXPECT_FALSE(flags.At(1, 2));

  // Saving an existing key replaces its entry and leaves the others as they were, although the
  // file is written again.
  ASSERT_TRUE(SaveFile::Save("int", 99, settings));
  EXPECT_EQ(SaveFile::Load<int>("int", settings).value, 99);
  EXPECT_EQ(SaveFile::Load<std::string>("string", settings).value, text);
  EXPECT_TRUE(SaveFile::KeyExists("grid", settings));
  EXPECT_FALSE(SaveFile::KeyExists("nothing", settings));
}

TEST_F(StorageSaveFile, PathsJoinTheDataDirectoryOrStandAlone) {
  TempDir data;
  DataDirectory::Set(data.str());
  SaveSettings relative;
  // No directory is given here, so the relative path is joined to the data directory. The slots
  // folder does not exist yet and the save has to create it.
  relative.path = "slots/one.json";
  ASSERT_TRUE(SaveFile::Save("coins", 5, relative));
  EXPECT_TRUE(std::filesystem::is_regular_file(data / "slots" / "one.json"));

  SaveSettings absolute;
  // An absolute path wins over the directory, so this one is ignored and need not exist.
  absolute.directory = "/nowhere";
  absolute.path = (dir / "abs.json").string();
  ASSERT_TRUE(SaveFile::Save("coins", 6, absolute));
  EXPECT_EQ(SaveFile::Load<int>("coins", absolute).value, 6);
  EXPECT_EQ(absolute.FullPath(), (dir / "abs.json").string());
}

// Each case leaves something at the save path and reads one key strictly.
struct BadCase {
  const char* name;
  // Runs on a new, empty directory for each case and leaves the bad state there; doing nothing is
  // how the missing file is made.
  std::function<void(const TempDir&)> prepare;
  // Relative to the case directory. It differs from save.json where the save path must run through
  // a regular file.
  std::string file;
  // Read as an int in each case, so an entry of another type is enough to cause a type error.
  std::string key;
  LoadError problem;
  std::vector<std::string> mentions;  // parts of the error besides the file name
};

// The text is valid JSON as a whole, with a sound int and float beside entries that are wrong one
// by one. Damage in one entry must therefore fail that key and not the file. The grid claims 2
// rows and 2 columns, which needs 4 values, but lists 3.
const std::string kGoodFile = R"({"coins": {"type": "int", "value": 7},
  "speed": {"type": "float", "value": 1.5},
  "odd": [1, 2],
  "cracked": {"type": "int", "value": "seven"},
  "huge": {"type": "int", "value": 10000000000},
  "grid": {"type": "int[,]", "value": {"rows": 2, "cols": 2, "values": [1, 2, 3]}}})";

void WriteSave(const TempDir& dir, const std::string& bytes) {
  dir.Write("save.json", bytes);
}

// The cases run from the file to the entry: absent, unparsable, not an object, unreadable, then a
// wrong type or value under one key. The truncated case keeps 30 characters and so ends inside the
// name of the value field. The binary case passes its length of 11, because a zero byte in the
// middle would otherwise end the string early.
std::vector<BadCase> BadCases() {
  return {
      {"missing file",
       [](const TempDir&) {},
       "save.json",
       "coins",
       LoadError::MissingFile,
       {"no such file"}},
      {"missing key",
       [](const TempDir& d) { WriteSave(d, kGoodFile); },
       "save.json",
       "gems",
       LoadError::MissingKey,
       {"no key \"gems\""}},
      {"truncated",
       [](const TempDir& d) { WriteSave(d, kGoodFile.substr(0, 30)); },
       "save.json",
       "coins",
       LoadError::Damaged,
       {"damaged", "not valid JSON"}},
      {"empty file",
       [](const TempDir& d) { WriteSave(d, ""); },
       "save.json",
       "coins",
       LoadError::Damaged,
       {"not valid JSON"}},
      {"binary garbage",
       [](const TempDir& d) { WriteSave(d, std::string("\x89PNG\r\n\x1a\n\0\xff\xfe", 11)); },
       "save.json",
       "coins",
       LoadError::Damaged,
       {"not valid JSON"}},
      {"nested too deep to copy",
       [](const TempDir& d) {
         // The brackets balance, so this is well-formed JSON. It is refused for its depth, 100000
         // levels against a limit of 64, before anything recursive has to copy it.
         const size_t depth = 100000;
         WriteSave(d, "{\"coins\": {\"type\": \"int[]\", \"value\": " + std::string(depth, '[') +
                          std::string(depth, ']') + "}}");
       },
       "save.json",
       "coins",
       LoadError::Damaged,
       {"damaged", "nested deeper than 64"}},
      {"top level array",
       [](const TempDir& d) { WriteSave(d, "[1, 2]"); },
       "save.json",
       "coins",
       LoadError::Damaged,
       {"array, not an object"}},
      {"directory",
       [](const TempDir& d) { std::filesystem::create_directory(d / "save.json"); },
       "save.json",
       "coins",
       LoadError::Unreadable,
       {"is a directory"}},
      {"parent is a file",
       [](const TempDir& d) { d.Write("save.json", "x"); },
       "save.json/inner.json",
       "coins",
       LoadError::Unreadable,
       {"Not a directory"}},
      {"wrong type",
       [](const TempDir& d) { WriteSave(d, kGoodFile); },
       "save.json",
       "speed",
       LoadError::WrongType,
       {"key \"speed\"", "float, not int"}},
      {"entry without type",
       [](const TempDir& d) { WriteSave(d, kGoodFile); },
       "save.json",
       "odd",
       LoadError::Damaged,
       {"key \"odd\"", "no type and value"}},
      {"value not of its type",
       [](const TempDir& d) { WriteSave(d, kGoodFile); },
       "save.json",
       "cracked",
       LoadError::Damaged,
       {"key \"cracked\"", "not a valid int"}},
      {"int out of range",
       [](const TempDir& d) { WriteSave(d, kGoodFile); },
       "save.json",
       "huge",
       LoadError::Damaged,
       {"key \"huge\"", "not a valid int"}},
  };
}

TEST_F(StorageSaveFile, StrictLoadFailsSayingWhyAndDefaultLoadWarnsOnlyForBadData) {
  for (const BadCase& c : BadCases()) {
    SCOPED_TRACE(c.name);
    TempDir caseDir;
    c.prepare(caseDir);
    SaveSettings s;
    s.directory = caseDir.str();
    s.path = c.file;
    // Both loads share this capture, so the zero count has to be checked before the default load
    // runs.
    LogCapture capture;

    const LoadResult<int> strict = SaveFile::Load<int>(c.key, s);
    EXPECT_FALSE(strict.ok);
    EXPECT_EQ(strict.problem, c.problem) << strict.error;
    // The error names the location as well as the cause, because the strict load logs nothing
    // itself and leaves reporting to the caller.
    EXPECT_TRUE(Mentions(strict.error, caseDir.str())) << strict.error;
    for (const std::string& part : c.mentions) {
      EXPECT_TRUE(Mentions(strict.error, part)) << part << " not in: " << strict.error;
    }
    EXPECT_EQ(capture.Count(LogLevel::Warning), 0u) << capture.Problems();

    EXPECT_EQ(SaveFile::Load(c.key, 42, s), 42);
    // A missing file or key is normal for a new player, so the default is returned quietly.
    // Anything else means that stored data could not be used, and that is worth a warning.
    const bool bad = c.problem != LoadError::MissingFile && c.problem != LoadError::MissingKey;
    // The two counts search the same messages, once for the quoted key and once for the directory,
    // so a bad case must name both and must not repeat either.
    EXPECT_EQ(capture.Count(LogLevel::Warning, "\"" + c.key + "\""), bad ? 1u : 0u)
        << capture.Problems();
    EXPECT_EQ(capture.Count(LogLevel::Warning, caseDir.str()), bad ? 1u : 0u) << capture.Problems();
  }
}

TEST_F(StorageSaveFile, GridWithWrongValueCountIsDamaged) {
  WriteSave(dir, kGoodFile);
  const LoadResult<IntGrid> grid = SaveFile::Load<IntGrid>("grid", settings);
  EXPECT_EQ(grid.problem, LoadError::Damaged) << grid.error;
  EXPECT_TRUE(Mentions(grid.error, "\"grid\"")) << grid.error;

  IntGrid bad(2, 2);
  // The grid still claims 2 by 2 while holding 3 values. Saving checks this as loading does, so
  // such a grid cannot be written and then found damaged later.
  bad.values.pop_back();
  LogCapture capture;
  EXPECT_FALSE(SaveFile::Save("grid", bad, settings));
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "holds 3 values")) << capture.Problems();
}

TEST_F(StorageSaveFile, SavingOverADamagedFileKeepsItsBytesAside) {
  const std::string first = "{\"coins\": {\"ty";
  // The explicit length of 10 is needed because the text starts with a zero byte and would
  // otherwise be taken as empty.
  const std::string second = std::string("\0\1\2garbage", 10);
  for (const std::string& garbage : {first, second}) {
    // On the second pass this overwrites the good file saved by the first, so there are two
    // separate damaged files to keep aside.
    WriteSave(dir, garbage);
    LogCapture capture;
    ASSERT_TRUE(SaveFile::Save("coins", 3, settings));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, FilePath() + " is a damaged save file"))
        << capture.Problems();
    EXPECT_EQ(SaveFile::Load<int>("coins", settings).value, 3);
  }
  // An earlier damaged copy is never overwritten by a later one.
  EXPECT_EQ(dir.Read("save.json.damaged"), first);
  EXPECT_EQ(dir.Read("save.json.damaged.2"), second);
}

TEST_F(StorageSaveFile, SaveFailsClearlyWhereNoFileCanBeWritten) {
  // Two different obstacles: a directory sits at the save path itself, and a regular file sits
  // where the second path needs a directory.
  std::filesystem::create_directory(dir / "save.json");
  dir.Write("blocker", "a regular file");
  SaveSettings underFile = settings;
  underFile.path = "blocker/save.json";

  LogCapture capture;
  EXPECT_FALSE(SaveFile::Save("coins", 1, settings));
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, FilePath() + " is a directory"))
      << capture.Problems();
  // A failed save must leave the obstacle as it found it, here the directory and below the bytes
  // of the blocking file.
  EXPECT_TRUE(std::filesystem::is_directory(dir / "save.json"));

  EXPECT_FALSE(SaveFile::Save("coins", 1, underFile));
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Not a directory")) << capture.Problems();
  EXPECT_EQ(dir.Read("blocker"), "a regular file");

  // SaveRaw hands its error back in the result, so the path is looked for there and not in the
  // log.
  const StorageResult raw = SaveFile::SaveRaw("text", underFile);
  EXPECT_FALSE(raw.ok);
  EXPECT_TRUE(Mentions(raw.error, underFile.FullPath())) << raw.error;
}

TEST_F(StorageSaveFile, ValuesWithNoFaithfulFormAreRefusedAndTheFileIsKept) {
  ASSERT_TRUE(SaveFile::Save("name", std::string("ok"), settings));
  // Comparing the whole file, and not just the stored name, also shows that no entry was added for
  // the refused values.
  const std::string before = dir.Read("save.json");
  LogCapture capture;
  // 0xc3 opens a two-byte UTF-8 sequence, but 0x28 is not a continuation byte. Infinity has no
  // JSON number, and a key is held to the same UTF-8 rule as a value.
  EXPECT_FALSE(SaveFile::Save("name", std::string("\xc3\x28"), settings));
  EXPECT_FALSE(SaveFile::Save("speed", std::numeric_limits<float>::infinity(), settings));
  EXPECT_FALSE(SaveFile::Save(std::string("\xff"), 1, settings));
  EXPECT_EQ(capture.Count(LogLevel::Warning, FilePath()), 3u) << capture.Problems();
  EXPECT_EQ(dir.Read("save.json"), before);
}

TEST_F(StorageSaveFile, UnsupportedSettingsFailEveryOperation) {
  ASSERT_TRUE(SaveFile::Save("coins", 1, settings));
  // Each copy changes one setting, so a refusal can be traced to that setting. Carrying on without
  // it would write or read a form the caller did not ask for.
  SaveSettings encrypted = settings;
  encrypted.password = "secret";
  SaveSettings compressed = settings;
  compressed.compression = true;
  SaveSettings latin1 = settings;
  latin1.encoding = "ISO-8859-1";
  for (const SaveSettings& s : {encrypted, compressed, latin1}) {
    LogCapture capture;
    const LoadResult<int> loaded = SaveFile::Load<int>("coins", s);
    EXPECT_EQ(loaded.problem, LoadError::BadSettings);
    EXPECT_TRUE(Mentions(loaded.error, "not supported")) << loaded.error;
    EXPECT_FALSE(SaveFile::Save("coins", 2, s));
    EXPECT_FALSE(SaveFile::SaveRaw("x", s).ok);
  }
  // The original settings still read 1, so neither the refused save of 2 nor the raw write touched
  // the file.
  EXPECT_EQ(SaveFile::Load<int>("coins", settings).value, 1);
}

TEST_F(StorageSaveFile, CrashDuringSaveLeavesTheLastSavedValue) {
  ASSERT_TRUE(SaveFile::Save("coins", 1, settings));
  for (const WriteStep step : {WriteStep::Write, WriteStep::Flush, WriteStep::Rename}) {
    SCOPED_TRACE(AtomicFile::StepName(step));
    LogCapture capture;
    // The fault stops the save at this step. Rename is the last of the three, so up to that point
    // the old file is still the one at the save path.
    AtomicFile::InjectFault({step, FaultMode::Die});
    EXPECT_FALSE(SaveFile::Save("coins", 2, settings));
    EXPECT_EQ(SaveFile::Load<int>("coins", settings).value, 1);
  }
  // This succeeds without clearing the fault, so a fault applies once, and whatever the
  // interrupted saves left behind does not block the next one. The temporary file must be gone
  // afterwards.
  ASSERT_TRUE(SaveFile::Save("coins", 3, settings));
  EXPECT_EQ(SaveFile::Load<int>("coins", settings).value, 3);
  EXPECT_FALSE(std::filesystem::exists(AtomicFile::TempPath(FilePath())));
}

TEST_F(StorageSaveFile, RawTextRoundTripsByteForByte) {
  // Text after the closing brace makes this invalid as a save file, so raw calls cannot be parsing
  // it. The bare newline and the carriage return pair would show up any line ending conversion.
  const std::string text = "{\"a\": 1}\n  ünïcode ✓\r\n";
  ASSERT_TRUE(SaveFile::SaveRaw(text, settings));
  const LoadResult<std::string> raw = SaveFile::LoadRawString(settings);
  EXPECT_TRUE(raw.ok) << raw.error;
  EXPECT_EQ(raw.value, text);

  EXPECT_TRUE(SaveFile::FileExists(settings));
  EXPECT_TRUE(SaveFile::DeleteFile(settings));
  EXPECT_FALSE(SaveFile::FileExists(settings));
  // Deleting reports whether a file was removed, so a second call gives false.
  EXPECT_FALSE(SaveFile::DeleteFile(settings));
  EXPECT_EQ(SaveFile::LoadRawString(settings).problem, LoadError::MissingFile);
}

TEST_F(StorageSaveFile, BackupRestoresTheFileAsItWasBackedUp) {
  // With neither a file nor a backup present, both calls fail and have nothing to create.
  EXPECT_FALSE(SaveFile::RestoreBackup(settings));
  EXPECT_FALSE(SaveFile::CreateBackup(settings).ok);

  ASSERT_TRUE(SaveFile::Save("coins", 10, settings));
  ASSERT_TRUE(SaveFile::CreateBackup(settings));
  ASSERT_TRUE(SaveFile::Save("coins", 20, settings));
  ASSERT_TRUE(SaveFile::Save("gems", 1, settings));

  EXPECT_TRUE(SaveFile::RestoreBackup(settings));
  EXPECT_EQ(SaveFile::Load<int>("coins", settings).value, 10);
  // The key was added after the backup, so its absence shows that restoring replaces the whole
  // file and does not merge the two.
  EXPECT_FALSE(SaveFile::KeyExists("gems", settings));

  // A newer backup replaces the older one.
  ASSERT_TRUE(SaveFile::Save("coins", 30, settings));
  ASSERT_TRUE(SaveFile::CreateBackup(settings));
  ASSERT_TRUE(SaveFile::Save("coins", 40, settings));
  EXPECT_TRUE(SaveFile::RestoreBackup(settings));
  EXPECT_EQ(SaveFile::Load<int>("coins", settings).value, 30);
}

TEST_F(StorageSaveFile, DamagedFileNeverReplacesAGoodBackup) {
  ASSERT_TRUE(SaveFile::Save("coins", 10, settings));
  ASSERT_TRUE(SaveFile::CreateBackup(settings));
  // Written directly, because SaveFile would not leave an entry cut off like this.
  WriteSave(dir, "{\"coins\": {\"type\": \"in");

  // The backup has to check the file before replacing the earlier copy. If it copied first, the
  // value 10 would be lost along with the damaged file.
  const StorageResult backup = SaveFile::CreateBackup(settings);
  EXPECT_FALSE(backup.ok);
  EXPECT_TRUE(Mentions(backup.error, FilePath() + " is a damaged save file")) << backup.error;
  // Restoring works although the current file is damaged, which is when a backup is needed.
  EXPECT_TRUE(SaveFile::RestoreBackup(settings));
  EXPECT_EQ(SaveFile::Load<int>("coins", settings).value, 10);
}

}  // namespace
