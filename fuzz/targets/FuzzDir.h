#pragma once
// A scratch directory of this fuzzing process, emptied for each input and removed at exit.

#include <unistd.h>

#include <filesystem>
#include <string>

inline const std::filesystem::path& FreshFuzzDir(const char* name) {
  struct Scratch {
    std::filesystem::path path;
    ~Scratch() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const Scratch dir{
      std::filesystem::temp_directory_path() /
      (std::string("pushtopia-fuzz-") + name + "-" + std::to_string(getpid()))};
  std::filesystem::remove_all(dir.path);
  std::filesystem::create_directories(dir.path);
  return dir.path;
}
