#pragma once
// Logging for the whole game: Debug::Log, LogWarning and LogError write one line to stderr.
// Tests capture the lines with a LogCapture to assert on the game's expected messages.
// Bad data (a save, an asset, a datagram) is a warning and a fallback; a programmer error (a
// broken invariant, a value no caller may pass) is a PT_ASSERT.

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, None = 4 };

class Debug {
 public:
  template <typename... Args>
  static void Log(const Args&... args) {
    Write(LogLevel::Info, Join(args...));
  }
  template <typename... Args>
  static void LogWarning(const Args&... args) {
    Write(LogLevel::Warning, Join(args...));
  }
  template <typename... Args>
  static void LogError(const Args&... args) {
    Write(LogLevel::Error, Join(args...));
  }
  template <typename... Args>
  static void LogVerbose(const Args&... args) {
    if (Enabled(LogLevel::Debug)) Write(LogLevel::Debug, Join(args...));
  }

  static void Write(LogLevel level, std::string_view message);

  // PT_ASSERT's failure: an error line naming the condition and its place; a debug build stops
  // there, a release build goes on with false.
  static bool AssertFailed(const char* condition, const char* file, int line) {
    LogError("assertion failed: ", condition, " at ", file, ":", line);
#ifndef NDEBUG
    std::abort();
#endif
    return false;
  }

  // Lines below this level are not printed to stderr (captures still see them).
  static void SetLogLevel(LogLevel level);
  static LogLevel GetLogLevel();
  static bool Enabled(LogLevel level);
  // Parses "debug", "info", "warning", "error" or "none"; false for anything else.
  static bool ParseLevel(std::string_view text, LogLevel& out);
  static const char* LevelName(LogLevel level);

 private:
  template <typename... Args>
  static std::string Join(const Args&... args) {
    if constexpr (sizeof...(Args) == 1 && (std::is_convertible_v<Args, std::string_view> && ...)) {
      return std::string(std::string_view(args...));
    } else {
      std::ostringstream out;
      (out << ... << args);
      return out.str();
    }
  }
};

// A check of what the code itself guarantees. Its value is the condition, so a release build
// can take a safe way out:  if (!PT_ASSERT(i < size)) return fallback;
#define PT_ASSERT(condition) \
  (static_cast<bool>(condition) ? true : Debug::AssertFailed(#condition, __FILE__, __LINE__))

struct LogEntry {
  LogLevel level;
  std::string message;
};

// Records every line logged while it lives (from any thread). Captures nest; the innermost
// and every outer one see each line. With `quiet`, captured lines are not printed.
class LogCapture {
 public:
  explicit LogCapture(bool quiet = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogEntry> Entries() const;
  // Number of lines at `level` whose text contains `part` (empty part: every line).
  size_t Count(LogLevel level, std::string_view part = {}) const;
  bool Contains(LogLevel level, std::string_view part) const { return Count(level, part) > 0; }
  // Every line at Warning or above, one per line, for test failure messages.
  std::string Problems() const;
  void Clear();

 private:
  friend class Debug;
  void Add(LogLevel level, std::string_view message);

  bool quiet_;
  std::vector<LogEntry> entries_;
};
