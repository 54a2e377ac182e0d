/*
 * Reads whole files through POSIX calls, moves unusable ones aside and creates directories ahead
 * of atomic writes. A read separates an absent file from one that exists but cannot be used, so a
 * caller can treat absence as ordinary and call SetAsideDamaged before writing over anything else.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/app/Debug.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/StorageFiles_internal.h"

namespace {

std::string ErrorText(int err) {
  return std::error_code(err, std::generic_category()).message();
}

// Past this many damaged copies something is badly wrong; stop rather than fill the disk.
constexpr int kMaxDamagedCopies = 100;

}  // namespace

FileBytes ReadWholeFile(const std::filesystem::path& path) {
  FileBytes result;
  const std::string name = path.string();
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // errno is copied at once because building the strings below may change it.
    const int err = errno;
    // Only ENOENT means Missing. A file that denies access is Failed, so it is not mistaken for
    // one that was never saved.
    result.status = err == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    result.error =
        err == ENOENT ? name + ": no such file" : "cannot open " + name + ": " + ErrorText(err);
    return result;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    result.error = "cannot stat " + name + ": " + ErrorText(errno);
    ::close(fd);
    return result;
  }
  // Opening a directory read-only can succeed, so the type is checked on the open descriptor.
  if (!S_ISREG(info.st_mode)) {
    result.status = ReadStatus::NotAFile;
    result.error =
        name + (S_ISDIR(info.st_mode) ? " is a directory, not a file" : " is not a regular file");
    ::close(fd);
    return result;
  }
  // One spare byte lets a single read also see the end of the file, and notices growth.
  std::string bytes(static_cast<size_t>(info.st_size) + 1, '\0');
  size_t used = 0;
  for (;;) {
    // A 10-byte file gets an 11-byte buffer: one read returns 10, the next has a byte of room and
    // returns 0. If the file grew and filled all 11, the buffer doubles to 22. Without free room,
    // read would be asked for zero bytes and its 0 would look like the end.
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.error = "cannot read " + name + ": " + ErrorText(errno);
      ::close(fd);
      return result;
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  bytes.resize(used);
  // Bytes are handed over only after the end was reached, so a failed read never returns partial
  // content.
  result.bytes = std::move(bytes);
  ::close(fd);
  result.status = ReadStatus::Ok;
  return result;
}

bool SetAsideDamaged(const std::filesystem::path& path, const std::string& problem) {
  std::error_code ec;
  // Gone already: nothing left to protect.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return true;
  std::error_code moveError;
  for (int copy = 1; copy <= kMaxDamagedCopies; ++copy) {
    std::filesystem::path kept = path;
    kept += copy == 1 ? std::string(".damaged") : ".damaged." + std::to_string(copy);
    // The name must be free because a POSIX rename silently replaces an existing file.
    // symlink_status does not follow links, so a dangling link also counts as taken.
    if (std::filesystem::exists(std::filesystem::symlink_status(kept, ec))) continue;
    std::filesystem::rename(path, kept, moveError);
    // `moveError` stays clear when every name was taken, which is how the warning below picks its
    // reason.
    if (moveError) break;
    Debug::LogWarning(problem, "; the damaged bytes are kept in ", kept.string());
    return true;
  }
  Debug::LogWarning(problem, "; cannot keep the damaged bytes aside (",
                    moveError ? moveError.message() : "too many damaged copies", "), so ",
                    path.string(), " is left as it is");
  return false;
}

StorageResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  const std::filesystem::path dir = path.parent_path();
  std::error_code ec;
  if (!dir.empty() && !std::filesystem::is_directory(dir, ec)) {
    std::filesystem::create_directories(dir, ec);
    // create_directories resets `ec` on success, so an error left by is_directory for a missing
    // directory does not count.
    if (ec) {
      return StorageResult::Failure("cannot create directory " + dir.string() + " for " +
                                    path.string() + ": " + ec.message());
    }
  }
  return AtomicFile::Write(path, bytes);
}
