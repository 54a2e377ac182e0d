#pragma once
// A scratch directory of this fuzzing process, emptied for each input.

#include <unistd.h>

#include <filesystem>
#include <string>

inline const std::filesystem::path& FreshFuzzDir(const char* name) {
  static const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      (std::string("pushtopia-fuzz-") + name + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}
