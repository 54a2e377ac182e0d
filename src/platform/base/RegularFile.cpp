#include "platform/base/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

// Closes the descriptor on every way out of a read.
struct OpenFile {
  int fd;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
};

RegularFile Failed(RegularFileStatus status, int error) {
  RegularFile result;
  result.status = status;
  result.error = error;
  return result;
}

}  // namespace

RegularFile ReadRegularFile(const std::string& path, int64_t maxBytes) {
  const OpenFile in{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (in.fd < 0) {
    return Failed(errno == ENOENT ? RegularFileStatus::Missing : RegularFileStatus::CannotOpen,
                  errno);
  }
  struct stat info {};
  if (::fstat(in.fd, &info) != 0) return Failed(RegularFileStatus::CannotStat, errno);
  RegularFile result;
  result.size = static_cast<int64_t>(info.st_size);
  if (!S_ISREG(info.st_mode)) {
    result.status = RegularFileStatus::NotAFile;
    result.directory = S_ISDIR(info.st_mode);
    return result;
  }
  if (result.size > maxBytes) {
    result.status = RegularFileStatus::TooBig;
    return result;
  }
  // A regular file reads as usual once the flag is cleared.
  const int flags = ::fcntl(in.fd, F_GETFL);
  if (flags < 0 || ::fcntl(in.fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    return Failed(RegularFileStatus::CannotRead, errno);
  // One byte past the size lets the first read reach the end; a file that grew meanwhile is
  // read to its new end, up to the limit.
  std::string bytes(static_cast<size_t>(info.st_size) + 1, '\0');
  size_t used = 0;
  for (;;) {
    if (used > static_cast<uint64_t>(maxBytes)) {
      result.status = RegularFileStatus::Grew;
      return result;
    }
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t n = ::read(in.fd, bytes.data() + used, bytes.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Failed(RegularFileStatus::CannotRead, errno);
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  bytes.resize(used);
  result.bytes = std::move(bytes);
  result.status = RegularFileStatus::Ok;
  return result;
}
