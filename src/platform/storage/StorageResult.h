#pragma once
// What storage operations hand back: success, or a text naming the file (and key) and the problem.
// Nothing in the storage module throws; every failure arrives as one of these.

#include <string>
#include <utility>

struct StorageResult {
  bool ok = false;
  std::string error;

  explicit operator bool() const { return ok; }
  static StorageResult Success() { return {true, {}}; }
  static StorageResult Failure(std::string error) { return {false, std::move(error)}; }
};

// Why a strict load failed. MissingFile and MissingKey are the ordinary "nothing saved yet";
// the others mean the data or the request is bad.
enum class LoadError {
  None,
  MissingFile,
  MissingKey,
  Unreadable,
  Damaged,
  WrongType,
  BadSettings,
};

template <typename T>
struct LoadResult {
  bool ok = false;
  T value{};
  std::string error;
  LoadError problem = LoadError::None;

  explicit operator bool() const { return ok; }
};
