/*
 * Turns a publisher event into one line of JSON and adds it to the end of a log file. Record
 * builds the object and hands the text to Append, which lets RotateIfFull judge the size before it
 * opens the file. The ToJson overloads prepare optional arguments for Record, so an absent one
 * still yields a value. Append and RotateIfFull each remember the path they last warned about,
 * which keeps a lasting failure from logging at every event.
 */
#include "publisher/AnalyticsKit.h"

#include "publisher/AnalyticsKit_internal.h"

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <type_traits>

#include "platform/base/Debug.h"
#include "platform/scene/Time.h"
#include "platform/storage/DataDirectory.h"

std::filesystem::path AnalyticsKit::Path() {
  return std::filesystem::path(DataDirectory::Get()) / FileName;
}

namespace analytics_kit {

void Record(const std::string& api, const std::string& event,
            const nlohmann::ordered_json& arguments) {
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  line["t"] = Time::realtimeSinceStartup;
  line["api"] = api;
  line["event"] = event;
  // Arguments follow the three fixed keys in their own order; one named like a fixed key would
  // replace its value.
  for (const auto& [key, value] : arguments.items())
    line[key] = value;
  // Replacing bad UTF-8 keeps dump() from throwing inside the frame loop.
  AnalyticsKit::Append(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) +
                       '\n');
}

nlohmann::ordered_json ToJson(const std::optional<PublisherSdk::EventProperties>& properties) {
  if (!properties) return nullptr;
  // Starting from an object makes a present but empty map {} rather than null.
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& property : *properties) {
    std::visit([&out, &property](const auto& v) { out[property.first] = v; }, property.second);
  }
  return out;
}

nlohmann::ordered_json ToJson(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  return *text;
}

nlohmann::ordered_json ToJson(
    const std::optional<std::vector<PublisherSdk::AnalyticsProvider>>& providers) {
  if (!providers) return nullptr;
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (PublisherSdk::AnalyticsProvider provider : *providers)
    out.push_back(static_cast<std::underlying_type_t<PublisherSdk::AnalyticsProvider>>(provider));
  return out;
}

}  // namespace analytics_kit

// With MaxBytes at 1048576, a file of 1048500 bytes still takes 76 more, but 77 move it aside. An
// empty file stays put, so a single line above the limit is still written.
void AnalyticsKit::RotateIfFull(const std::filesystem::path& path, std::uintmax_t incoming) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  // No file yet (or none readable): the append below reports what is wrong.
  if (error || size == 0 || size + incoming <= MaxBytes) return;
  const std::filesystem::path older = path.parent_path() / OlderFileName;
  std::filesystem::rename(path, older, error);
  if (!error) {
    reportedRotateFailure_.clear();
    return;
  }
  if (reportedRotateFailure_ == path.string()) return;
  reportedRotateFailure_ = path.string();
  Debug::LogWarning("analytics: cannot move ", path.string(), " to ", older.string(), ": ",
                    error.message(), "; events are still appended to it");
}

void AnalyticsKit::Append(const std::string& line) {
  const std::filesystem::path where = Path();
  // Must come before fopen: a stream opened earlier would follow the renamed file.
  RotateIfFull(where, line.size());
  const std::string path = where.string();
  int error = 0;
  // One buffered write of the whole line to a file opened for appending, then flushed.
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (file == nullptr) {
    error = errno != 0 ? errno : EIO;
  } else {
    errno = 0;
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size() || std::fflush(file) != 0)
      error = errno != 0 ? errno : EIO;
    // Closes even after a failed write, to release the stream, and keeps the first error.
    if (std::fclose(file) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  }
  if (error == 0) {
    reportedFailure_.clear();
    return;
  }
  if (reportedFailure_ == path) return;
  reportedFailure_ = path;
  Debug::LogWarning("analytics: cannot append to ", path, ": ",
                    std::generic_category().message(error),
                    "; events are dropped until it can be written");
}
