#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/base/Debug.h"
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

FileBytes ReadWholeFile(const std::filesystem::path& path) {
  FileBytes result;
  const std::string name = path.string();
  // Non-blocking, so that a FIFO or a device at the name cannot hold the game in open(2); it is
  // refused below, and a regular file reads as usual once the flag is cleared.
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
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
  if (!S_ISREG(info.st_mode)) {
    result.status = ReadStatus::NotAFile;
    result.error =
        name + (S_ISDIR(info.st_mode) ? " is a directory, not a file" : " is not a regular file");
    ::close(fd);
    return result;
  }
  if (info.st_size > kMaxStorageFileBytes) {
    result.error = name + " holds " + std::to_string(info.st_size) + " bytes, more than the " +
                   std::to_string(kMaxStorageFileBytes) + " a save can hold; refused unread";
    ::close(fd);
    return result;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    result.error = "cannot read " + name + ": " + ErrorText(errno);
    ::close(fd);
    return result;
  }
  // One spare byte lets a single read also see the end of the file, and notices growth, which
  // stops at the same limit.
  std::string bytes(static_cast<size_t>(info.st_size) + 1, '\0');
  size_t used = 0;
  for (;;) {
    if (used > static_cast<size_t>(kMaxStorageFileBytes)) {
      result.error = name + " grew past " + std::to_string(kMaxStorageFileBytes) +
                     " bytes while it was read; refused";
      ::close(fd);
      return result;
    }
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
  result.bytes = std::move(bytes);
  ::close(fd);
  result.status = ReadStatus::Ok;
  return result;
}

namespace {

// The first of "<file>.damaged", "<file>.damaged.2", ... that nothing holds, or empty.
std::filesystem::path FreeDamagedName(const std::filesystem::path& path) {
  std::error_code ec;
  for (int copy = 1; copy <= kMaxDamagedCopies; ++copy) {
    std::filesystem::path kept = path;
    kept += copy == 1 ? std::string(".damaged") : ".damaged." + std::to_string(copy);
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
  std::error_code moveError;
  if (!kept.empty()) std::filesystem::rename(path, kept, moveError);
  if (!kept.empty() && !moveError) {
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
  if (!dir.empty() && !std::filesystem::is_directory(dir, ec)) {
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      return StorageResult::Failure("cannot create directory " + dir.string() + " for " +
                                    path.string() + ": " + ec.message());
    }
  }
  return AtomicFile::Write(path, bytes);
}
