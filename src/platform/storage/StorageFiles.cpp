/*
 * Reads storage files whole, gets damaged ones out of the way under a free side name, and creates
 * missing folders before an atomic write. ReadWholeFile turns each outcome of the bounded read
 * into a status and a text for people. SetAsideDamaged moves the file itself, while
 * KeepDamagedCopy writes bytes the caller already holds; both get their target from
 * FreeDamagedName and log a warning whether they succeed or fail. File system calls take an
 * error_code, so their errors become results and not exceptions.
 */
#include <system_error>
#include <utility>

#include "platform/base/Debug.h"
#include "platform/base/RegularFile.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/StorageFiles_internal.h"
#include "platform/storage/StorageSync.h"

namespace {

std::string ErrorText(int err) {
  return std::error_code(err, std::generic_category()).message();
}

// Past this many damaged copies something is badly wrong; stop rather than fill the disk.
constexpr int kMaxDamagedCopies = 100;

}  // namespace

// Cases below that set no status keep the default, Failed; only Ok, Missing and NotAFile are told
// apart for the caller.
FileBytes ReadWholeFile(const std::filesystem::path& path) {
  FileBytes result;
  const std::string name = path.string();
  RegularFile read = ReadRegularFile(name, kMaxStorageFileBytes);
  const std::string limit = std::to_string(kMaxStorageFileBytes);
  switch (read.status) {
    case RegularFileStatus::Ok:
      result.status = ReadStatus::Ok;
      result.bytes = std::move(read.bytes);
      break;
    case RegularFileStatus::Missing:
      result.status = ReadStatus::Missing;
      result.error = name + ": no such file";
      break;
    case RegularFileStatus::CannotOpen:
      result.error = "cannot open " + name + ": " + ErrorText(read.error);
      break;
    case RegularFileStatus::CannotStat:
      result.error = "cannot stat " + name + ": " + ErrorText(read.error);
      break;
    case RegularFileStatus::NotAFile:
      result.status = ReadStatus::NotAFile;
      result.error =
          name + (read.directory ? " is a directory, not a file" : " is not a regular file");
      break;
    // With the limit at 4194304, a file of 5000000 bytes is reported with both numbers and its
    // bytes stay empty.
    case RegularFileStatus::TooBig:
      result.error = name + " holds " + std::to_string(read.size) + " bytes, more than the " +
                     limit + " a save can hold; refused unread";
      break;
    case RegularFileStatus::Grew:
      result.error = name + " grew past " + limit + " bytes while it was read; refused";
      break;
    case RegularFileStatus::CannotRead:
      result.error = "cannot read " + name + ": " + ErrorText(read.error);
      break;
  }
  return result;
}

namespace {

// The first of "<file>.damaged", "<file>.damaged.2", ... that nothing holds, or empty.
std::filesystem::path FreeDamagedName(const std::filesystem::path& path) {
  std::error_code ec;
  for (int copy = 1; copy <= kMaxDamagedCopies; ++copy) {
    std::filesystem::path kept = path;
    kept += copy == 1 ? std::string(".damaged") : ".damaged." + std::to_string(copy);
    // symlink_status does not follow links, so a link whose target is gone still counts as holding
    // the name. This matters because a rename onto an existing file replaces it, which would lose
    // an earlier damaged copy.
    if (!std::filesystem::exists(std::filesystem::symlink_status(kept, ec))) return kept;
  }
  return {};
}

}  // namespace

bool SetAsideDamaged(const std::filesystem::path& path, const std::string& problem) {
  std::error_code ec;
  // Gone already: nothing left to protect.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return true;
  const std::filesystem::path kept = FreeDamagedName(path);
  // Kept apart from ec and left clear when no name was free, so the last warning can tell a failed
  // rename from too many copies.
  std::error_code moveError;
  if (!kept.empty()) std::filesystem::rename(path, kept, moveError);
  if (!kept.empty() && !moveError) {
    // The rename does not go through AtomicFile, so the change is announced here; otherwise a
    // browser page could lose it on reload.
    StorageSync::Changed();
    Debug::LogWarning(problem, "; the damaged bytes are kept in ", kept.string());
    return true;
  }
  Debug::LogWarning(problem, "; cannot keep the damaged bytes aside (",
                    moveError ? moveError.message() : "too many damaged copies", "), so ",
                    path.string(), " is left as it is");
  return false;
}

bool KeepDamagedCopy(const std::filesystem::path& path, const std::string& bytes,
                     const std::string& problem) {
  const std::filesystem::path kept = FreeDamagedName(path);
  // Running out of names is turned into a Failure so that both ways of failing share one warning
  // below.
  const StorageResult copied = kept.empty() ? StorageResult::Failure("too many damaged copies")
                                            : AtomicFile::Write(kept, bytes);
  if (copied) {
    Debug::LogWarning(problem, "; the damaged bytes are kept in ", kept.string());
  } else {
    Debug::LogWarning(problem, "; cannot keep a copy of the damaged bytes (", copied.error,
                      "), so ", path.string(), " is left as it is");
  }
  return copied.ok;
}

StorageResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  const std::filesystem::path dir = path.parent_path();
  std::error_code ec;
  // A bare name such as save.json has an empty parent path, and there is nothing to create.
  if (!dir.empty() && !std::filesystem::is_directory(dir, ec)) {
    std::filesystem::create_directories(dir, ec);
    // create_directories resets ec, so an error left by the is_directory test on a missing folder
    // does not count here.
    if (ec) {
      return StorageResult::Failure("cannot create directory " + dir.string() + " for " +
                                    path.string() + ": " + ec.message());
    }
  }
  return AtomicFile::Write(path, bytes);
}
