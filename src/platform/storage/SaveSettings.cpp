/*
 * Turns save settings into one normalised path and tells whether they can be honoured. FullPath
 * does not run that check, so operations that must refuse bad settings call Problem first.
 */
#include "platform/storage/SaveSettings.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/storage/DataDirectory.h"

std::string SaveSettings::FullPath() const {
  const std::filesystem::path file(path);
  if (file.is_absolute()) return file.lexically_normal().string();
  const std::filesystem::path base(directory.empty() ? DataDirectory::Get() : directory);
  // Normalising works on the path text: `/data` with `a/../save.json` gives `/data/save.json`.
  return (base / file).lexically_normal().string();
}

std::string SaveSettings::Problem() const {
  if (path.empty()) return "save settings name no file (path is empty)";
  std::string lower = encoding;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The comparison uses the lower-case copy, so `Utf-8` and `UTF8` both pass.
  if (lower != "utf-8" && lower != "utf8") {
    return "save settings ask for encoding \"" + encoding +
           "\", which is not supported (only UTF-8 is)";
  }
  if (!password.empty()) return "save settings ask for encryption, which is not supported";
  if (compression) return "save settings ask for compression, which is not supported";
  return {};
}
