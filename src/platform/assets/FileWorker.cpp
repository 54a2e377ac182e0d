#include "platform/assets/FileWorker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// Closes the descriptor on every way out of a read.
struct OpenFile {
  int fd;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

#include "platform/device/ThreadSupport.h"
#include "platform/reflect/DataJson.h"

bool ReadWholeFile(const std::string& file, std::string& bytes, std::string& error) {
  // Opened without blocking, so a FIFO with no writer is refused at once instead of waiting
  // for ever; then only a regular file is read.
  const OpenFile in{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (in.fd < 0) {
    error = file + ": " + std::strerror(errno);
    return false;
  }
  struct stat info {};
  if (::fstat(in.fd, &info) != 0) {
    error = file + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    error = file + (S_ISDIR(info.st_mode) ? ": is a directory" : ": is not a regular file");
    return false;
  }
  // One byte past the size lets the first read reach the end; a file that grew meanwhile is
  // read to its new end.
  std::string text(static_cast<size_t>(info.st_size) + 1, '\0');
  size_t used = 0;
  for (;;) {
    if (used == text.size()) text.resize(text.size() * 2);
    const ssize_t n = ::read(in.fd, text.data() + used, text.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = file + ": read error: " + std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  text.resize(used);
  bytes = std::move(text);
  return true;
}

bool ParseJsonText(const std::string& text, DataDocument& out, std::string& error) {
  try {
    JsonOf(out) = nlohmann::json::parse(text, nullptr, true, /*ignore_comments=*/true);
    return true;
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return false;
  }
}

void RunFileJob(FileJob& job) {
  job.ok = ReadWholeFile(job.file, job.bytes, job.error);
  if (job.ok && job.parseJson) {
    std::string parseError;
    job.ok = ParseJsonText(job.bytes, job.document, parseError);
    if (!job.ok) job.error = job.file + ": " + parseError;
    job.bytes.clear();
  }
}

FileWorker& FileWorker::Instance() {
  static FileWorker worker;
  return worker;
}

FileWorker::~FileWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void FileWorker::Submit(std::shared_ptr<FileJob> job) {
  // With no threads the job runs here; its result is still taken in a later frame.
  if constexpr (!kThreadsAvailable) {
    RunFileJob(*job);
    job->done.store(true, std::memory_order_release);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void FileWorker::Wait(const FileJob& job) {
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [&] { return job.done.load(std::memory_order_acquire); });
}

void FileWorker::Loop() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    std::shared_ptr<FileJob> job = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    RunFileJob(*job);
    lock.lock();
    job->done.store(true, std::memory_order_release);
    finished_.notify_all();
  }
}
