#pragma once
// File helpers shared by the save files and the preference store: whole-file reads that tell a
// missing file from a broken one, and moving damaged files aside instead of overwriting them.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/storage/StorageResult.h"

enum class ReadStatus { Ok, Missing, NotAFile, Failed };

struct FileBytes {
  ReadStatus status = ReadStatus::Failed;
  std::string bytes;
  std::string error;  // names the path; empty when Ok
};

// Far above any save or preference file (a few kilobytes). A bigger file is refused as broken
// before it is read, so a huge one can neither stall the start nor exhaust memory.
constexpr int64_t kMaxStorageFileBytes = 4 * 1024 * 1024;

// Anything but a regular file (a directory, a FIFO, a device) is NotAFile, at once; a file over
// kMaxStorageFileBytes is Failed.
FileBytes ReadWholeFile(const std::filesystem::path& path);

// Renames a file whose contents cannot be used to the first free "<file>.damaged",
// "<file>.damaged.2", ... so its bytes survive the next write, and warns with `problem` (which
// names the file) and where the bytes went. True when nothing is left in the way; false (with a
// warning) when the file cannot be moved: the caller must then not overwrite it.
bool SetAsideDamaged(const std::filesystem::path& path, const std::string& problem);

// Writes `bytes`, what `path` holds now, to the first free damaged name as SetAsideDamaged
// would, for a file that stays in use while some of its contents are dropped. False (with a
// warning) when no copy could be written: the caller must then change nothing in the file.
bool KeepDamagedCopy(const std::filesystem::path& path, const std::string& bytes,
                     const std::string& problem);

// AtomicFile::Write, after creating the missing directories above `path`.
StorageResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);
