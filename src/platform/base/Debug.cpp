/*
 * Sends each log line first to the live captures and then, if its level passes the threshold and
 * no capture is quiet, to stderr. Captures add themselves to a shared list when built and leave it
 * when destroyed. One mutex guards that list and the entries of every capture, while the threshold
 * is a separate atomic that is read without it.
 */
#include "platform/base/Debug.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

std::atomic<LogLevel> g_level{LogLevel::Info};

// Guards the capture stack and the capture buffers: the network-time worker logs too.
std::mutex& CaptureMutex() {
  // Built on first use, so logging from another file's static initialisation finds it ready.
  static std::mutex m;
  return m;
}

std::vector<LogCapture*>& Captures() {
  static std::vector<LogCapture*> captures;
  return captures;
}

}  // namespace

void Debug::Write(LogLevel level, std::string_view message) {
  bool quiet = false;
  {
    std::lock_guard lock(CaptureMutex());
    for (LogCapture* c : Captures()) {
      c->Add(level, message);
      quiet = quiet || c->quiet_;
    }
  }
  // Captures have the line by now, whatever the threshold. With the threshold at Warning (2), an
  // Info line (1) stops here; None (4) lies above Error (3) and so silences that too.
  if (quiet || level < g_level.load()) return;
  const char* prefix = level == LogLevel::Error     ? "error: "
                       : level == LogLevel::Warning ? "warning: "
                       : level == LogLevel::Debug   ? "debug: "
                                                    : "";
  // The view need not end in a null character, so its length is passed as the precision.
  std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
}

void Debug::SetLogLevel(LogLevel level) {
  g_level.store(level);
}

LogLevel Debug::GetLogLevel() {
  return g_level.load();
}

bool Debug::Enabled(LogLevel level) {
  if (level >= g_level.load()) return true;
  std::lock_guard lock(CaptureMutex());
  // A live capture wants lines below the threshold too, so they still have to be built.
  return !Captures().empty();
}

bool Debug::ParseLevel(std::string_view text, LogLevel& out) {
  static constexpr LogLevel kLevels[] = {LogLevel::Debug, LogLevel::Info, LogLevel::Warning,
                                         LogLevel::Error, LogLevel::None};
  for (LogLevel level : kLevels) {
    // Matching is exact and case-sensitive, and `out` is left alone when nothing matches.
    if (text == LevelName(level)) {
      out = level;
      return true;
    }
  }
  return false;
}

const char* Debug::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
    case LogLevel::None:
      return "none";
  }
  return "none";
}

LogCapture::LogCapture(bool quiet) : quiet_(quiet) {
  std::lock_guard lock(CaptureMutex());
  Captures().push_back(this);
}

LogCapture::~LogCapture() {
  std::lock_guard lock(CaptureMutex());
  auto& list = Captures();
  // Removed by address, so captures may end in any order.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Called by Write with the mutex already held; locking it again here would deadlock, as it is not
// recursive.
void LogCapture::Add(LogLevel level, std::string_view message) {
  entries_.push_back({level, std::string(message)});
}

std::vector<LogEntry> LogCapture::Entries() const {
  std::lock_guard lock(CaptureMutex());
  // A copy made under the lock, since another thread may be adding entries.
  return entries_;
}

size_t LogCapture::Count(LogLevel level, std::string_view part) const {
  std::lock_guard lock(CaptureMutex());
  return static_cast<size_t>(
      std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.level == level && e.message.find(part) != std::string::npos;
      }));
}

std::string LogCapture::Problems() const {
  std::lock_guard lock(CaptureMutex());
  std::string out;
  for (const LogEntry& e : entries_) {
    if (e.level < LogLevel::Warning) continue;
    out += Debug::LevelName(e.level);
    out += ": ";
    out += e.message;
    out += '\n';
  }
  return out;
}

void LogCapture::Clear() {
  std::lock_guard lock(CaptureMutex());
  entries_.clear();
}
