/*
 * Picks one directory path, creates it and keeps it in a function-local static that later callers
 * get by reference. Get calls Set on first use, and Set asks Resolve when it has no path. Resolve
 * ends in a fixed relative name, so the stored path is not empty after Set.
 */
#include "platform/storage/DataDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/base/Debug.h"

namespace {

std::string& Current() {
  static std::string path;
  return path;
}

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

void DataDirectory::Set(std::string path) {
  if (path.empty()) path = Resolve("");
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // A failed creation skips the second test, so its message survives in `ec`; otherwise
  // is_directory refills it. The path is stored even after a warning.
  if (ec || !std::filesystem::is_directory(path, ec)) {
    Debug::LogWarning("cannot create the data directory ", path, ": ",
                      ec ? ec.message() : "it is not a directory");
  }
  Current() = std::move(path);
}

const std::string& DataDirectory::Get() {
  if (Current().empty()) Set("");
  return Current();
}

std::string DataDirectory::Resolve(const std::string& cliValue) {
  if (!cliValue.empty()) return cliValue;
  if (std::string dir = Variable("PUSHTOPIA_DATA_DIR"); !dir.empty()) return dir;
  // The XDG rules ignore a relative XDG_DATA_HOME.
  if (std::string xdg = Variable("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') {
    return (std::filesystem::path(xdg) / "pushtopia").string();
  }
  if (std::string home = Variable("HOME"); !home.empty()) {
    return (std::filesystem::path(home) / ".local" / "share" / "pushtopia").string();
  }
  // No home at all (a bare service account): keep the data beside the working directory.
  return "pushtopia-data";
}
