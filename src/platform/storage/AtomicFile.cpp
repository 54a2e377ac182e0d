#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>

#include "platform/base/Debug.h"
#include "platform/storage/StorageSync.h"

namespace {

std::optional<WriteFault> g_fault;

// The injected fault for `step`, if any; it fires once.
std::optional<FaultMode> TakeFault(WriteStep step) {
  if (!g_fault || g_fault->step != step) return std::nullopt;
  const FaultMode mode = g_fault->mode;
  g_fault.reset();
  return mode;
}

// Stands in for a system call that failed.
bool Injected() {
  errno = EIO;
  return false;
}

std::string ErrorText(int err) {
  return std::error_code(err, std::generic_category()).message();
}

// write(2) until every byte is out: writes may be short or interrupted by a signal.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// A fresh temporary file. Whatever holds the name already (a crashed write's leftover, or a
// link planted there) is unlinked, never followed: the exclusive create then fails rather than
// write through anything that reappears at the name in between.
int CreateTemp(const std::string& temp) {
  ::unlink(temp.c_str());
  return ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

// A failed step: remove the temporary file so nothing half-written stays behind.
StorageResult Abandon(int fd, const std::string& temp, const std::string& what) {
  const int err = errno;
  if (fd >= 0) ::close(fd);
  ::unlink(temp.c_str());
  return StorageResult::Failure(what + ": " + ErrorText(err));
}

// A simulated crash leaves the disk exactly as it is; only the descriptor goes, as it would
// when the process dies.
StorageResult Crashed(int fd, WriteStep step, const std::string& target) {
  if (fd >= 0) ::close(fd);
  return StorageResult::Failure(std::string("simulated crash at step ") +
                                AtomicFile::StepName(step) + " while writing " + target);
}

// Makes the rename itself durable. Some file systems cannot sync a directory; the new file is in
// place either way, so this only warns.
void SyncDirectory(const std::filesystem::path& target, bool injectFailure) {
  std::filesystem::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  const int fd = injectFailure ? -1 : ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool synced = injectFailure ? Injected() : fd >= 0 && ::fsync(fd) == 0;
  const int err = errno;
  if (fd >= 0) ::close(fd);
  if (!synced) {
    Debug::LogWarning("cannot sync directory ", dir.string(), " after writing ", target.string(),
                      ": ", ErrorText(err));
  }
}

}  // namespace

StorageResult AtomicFile::Write(const std::filesystem::path& path, std::string_view bytes) {
  const std::string target = path.string();
  const std::string temp = TempPath(path).string();

  std::optional<FaultMode> fault = TakeFault(WriteStep::Open);
  if (fault == FaultMode::Die) return Crashed(-1, WriteStep::Open, target);
  int fd = -1;
  if (fault) {
    Injected();
  } else {
    fd = CreateTemp(temp);
  }
  if (fd < 0) return StorageResult::Failure("cannot create " + temp + ": " + ErrorText(errno));

  fault = TakeFault(WriteStep::Write);
  if (fault == FaultMode::Die) {
    WriteAll(fd, bytes.substr(0, bytes.size() / 2));
    return Crashed(fd, WriteStep::Write, target);
  }
  if (!(fault ? Injected() : WriteAll(fd, bytes))) return Abandon(fd, temp, "cannot write " + temp);

  // Flush: the data must be on disk before the rename can make it the real file.
  fault = TakeFault(WriteStep::Flush);
  if (fault == FaultMode::Die) return Crashed(fd, WriteStep::Flush, target);
  if (!(fault ? Injected() : ::fsync(fd) == 0)) return Abandon(fd, temp, "cannot flush " + temp);

  fault = TakeFault(WriteStep::Close);
  if (fault == FaultMode::Die) return Crashed(fd, WriteStep::Close, target);
  // close(2) releases the descriptor even when it reports an error.
  const bool closed = ::close(fd) == 0;
  if (!(fault ? Injected() : closed)) return Abandon(-1, temp, "cannot close " + temp);

  fault = TakeFault(WriteStep::Rename);
  if (fault == FaultMode::Die) return Crashed(-1, WriteStep::Rename, target);
  if (!(fault ? Injected() : ::rename(temp.c_str(), target.c_str()) == 0)) {
    return Abandon(-1, temp, "cannot replace " + target);
  }

  fault = TakeFault(WriteStep::SyncDirectory);
  if (fault == FaultMode::Die) return Crashed(-1, WriteStep::SyncDirectory, target);
  SyncDirectory(path, fault.has_value());
  StorageSync::Changed();
  return StorageResult::Success();
}

std::filesystem::path AtomicFile::TempPath(const std::filesystem::path& path) {
  std::filesystem::path temp = path;
  temp += ".tmp";
  return temp;
}

void AtomicFile::InjectFault(WriteFault fault) {
  g_fault = fault;
}

void AtomicFile::ClearFault() {
  g_fault.reset();
}

const char* AtomicFile::StepName(WriteStep step) {
  switch (step) {
    case WriteStep::Open:
      return "Open";
    case WriteStep::Write:
      return "Write";
    case WriteStep::Flush:
      return "Flush";
    case WriteStep::Close:
      return "Close";
    case WriteStep::Rename:
      return "Rename";
    case WriteStep::SyncDirectory:
      return "SyncDirectory";
  }
  return "?";
}
