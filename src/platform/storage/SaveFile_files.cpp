// SaveFile: whole-file operations (backup, raw text, existence, deletion). They always act on
// the file on disk, whatever the settings' location.

#include <filesystem>
#include <system_error>

#include "platform/base/Debug.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/SaveFile.h"
#include "platform/storage/StorageFiles_internal.h"
#include "platform/storage/StorageJson_internal.h"
#include "platform/storage/StorageSync.h"

StorageResult SaveFile::CreateBackup(const SaveSettings& settings) {
  if (std::string problem = settings.Problem(); !problem.empty()) {
    return StorageResult::Failure(std::move(problem));
  }
  const std::string path = settings.FullPath();
  const FileBytes file = ReadWholeFile(path);
  if (file.status != ReadStatus::Ok) return StorageResult::Failure("no backup made: " + file.error);
  Json doc;
  std::string why;
  // `doc` is parsed only as a check and then dropped. The backup gets the bytes as read, so its
  // formatting matches the file exactly.
  if (!ParseJsonObject(file.bytes, doc, why)) {
    return StorageResult::Failure("no backup made: " + path + " is a damaged save file (" + why +
                                  "); the previous backup is kept");
  }
  return AtomicFile::Write(BackupPath(settings), file.bytes);
}

bool SaveFile::RestoreBackup(const SaveSettings& settings) {
  if (std::string problem = settings.Problem(); !problem.empty()) {
    Debug::LogWarning("cannot restore a backup: ", problem);
    return false;
  }
  const FileBytes backup = ReadWholeFile(BackupPath(settings));
  // Having no backup is an ordinary answer, so there is no warning, unlike a backup that exists
  // but cannot be read.
  if (backup.status == ReadStatus::Missing) return false;
  if (backup.status != ReadStatus::Ok) {
    Debug::LogWarning("cannot restore the backup: ", backup.error);
    return false;
  }
  // Whatever the file holds now is kept aside first, so a restore never destroys the only
  // copy of something the player had.
  const std::string path = settings.FullPath();
  const FileBytes current = ReadWholeFile(path);
  // Three cases: with no current file, or one equal to the backup, nothing needs keeping and the
  // write follows directly. A file that differs, or cannot be read and so compared, must be moved
  // aside first.
  if (current.status != ReadStatus::Missing &&
      !(current.status == ReadStatus::Ok && current.bytes == backup.bytes) &&
      !SetAsideDamaged(path, "restoring the backup of " + path)) {
    return false;
  }
  // The backup itself was only read, so it is still there if this write fails.
  const StorageResult written = WriteFileAtomically(path, backup.bytes);
  if (!written) Debug::LogWarning("cannot restore the backup: ", written.error);
  return written.ok;
}

std::string SaveFile::BackupPath(const SaveSettings& settings) {
  // Added after the whole name, not in place of the extension: "slot.json" becomes
  // "slot.json.bak".
  return settings.FullPath() + ".bak";
}

LoadResult<std::string> SaveFile::LoadRawString(const SaveSettings& settings) {
  LoadResult<std::string> result;
  if (std::string problem = settings.Problem(); !problem.empty()) {
    result.problem = LoadError::BadSettings;
    result.error = std::move(problem);
    return result;
  }
  // The bytes are not parsed, so a damaged save file still loads with ok true. Damaged is
  // therefore not among the problems this can report.
  FileBytes file = ReadWholeFile(settings.FullPath());
  result.ok = file.status == ReadStatus::Ok;
  result.problem = file.status == ReadStatus::Ok        ? LoadError::None
                   : file.status == ReadStatus::Missing ? LoadError::MissingFile
                                                        : LoadError::Unreadable;
  result.value = std::move(file.bytes);
  result.error = std::move(file.error);
  return result;
}

StorageResult SaveFile::SaveRaw(const std::string& text, const SaveSettings& settings) {
  if (std::string problem = settings.Problem(); !problem.empty()) {
    return StorageResult::Failure(std::move(problem));
  }
  // The text is written without being checked as JSON, and a cached copy of the same path keeps
  // its old content. Call CacheFile afterwards if cached reads should see the new text.
  return WriteFileAtomically(settings.FullPath(), text);
}

bool SaveFile::FileExists(const SaveSettings& settings) {
  std::error_code ec;
  // The error_code overload does not throw on a file system error; that case gives false, as does
  // a directory at the path.
  return std::filesystem::is_regular_file(settings.FullPath(), ec);
}

bool SaveFile::DeleteFile(const SaveSettings& settings) {
  const std::string path = settings.FullPath();
  std::error_code ec;
  // Keeps the removal to regular files, so a directory at this path is left alone. A missing file
  // returns here without a warning.
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  if (std::filesystem::remove(path, ec)) {
    // Called only once the file is really gone; a failed removal goes to the warning below
    // instead.
    StorageSync::Changed();
    return true;
  }
  Debug::LogWarning("cannot delete ", path, ": ", ec.message());
  return false;
}
