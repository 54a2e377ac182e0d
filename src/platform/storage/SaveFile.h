#pragma once
// Keyed save files: typed values under string keys in one JSON document per file, such as
// {"coins": {"type": "int", "value": 120}}. Every write replaces the file atomically.
// A whole file can be held in memory (CacheFile), changed there through SaveLocation::Cache and
// written back in one step (StoreCachedFile); the cache is a separate copy that only those two
// move between memory and disk. Bad data never throws or crashes: strict loads say what is wrong,
// loads with a default warn and fall back, and damaged files are moved aside, never overwritten.
// Main thread only.

#include <string>
#include <vector>

#include "platform/storage/SaveSettings.h"
#include "platform/storage/SaveValues.h"
#include "platform/storage/StorageResult.h"

struct CacheResult {
  bool ok = false;
  bool fileFound = false;  // false: there was no file, and the cache starts empty
  std::string error;

  explicit operator bool() const { return ok; }
};

class SaveFile {
 public:
  // Fails, saying why, when the file or the key is missing, the file cannot be read or is
  // damaged, or the key holds another type.
  template <SaveValue T>
  static LoadResult<T> Load(const std::string& key, const SaveSettings& settings = {});
  // `defaultValue` when the file or the key is missing; also when the file is unreadable or
  // damaged or the key holds another type, then with a warning naming the file and the key.
  template <SaveValue T>
  static T Load(const std::string& key, const T& defaultValue, const SaveSettings& settings = {});
  // Location File: reads the file, sets the key and replaces the file, keeping its other keys.
  // Location Cache: sets the key in the memory copy of the file. False, with a warning naming
  // the file and the key, when the value cannot be saved.
  template <SaveValue T>
  static bool Save(const std::string& key, const T& value, const SaveSettings& settings = {});
  static bool KeyExists(const std::string& key, const SaveSettings& settings = {});
  // For a file that parses but holds keys that cannot be used: keeps a copy of its bytes as
  // `<file>.damaged` (see RestoreBackup), then removes `keys` from the file, so they read as
  // missing and the others stay. False, with nothing changed, when the copy cannot be kept or
  // the file cannot be read or written.
  static bool DropDamagedKeys(const std::vector<std::string>& keys, const std::string& problem,
                              const SaveSettings& settings = {});

  // Reads the whole file into the cache, replacing what was cached of it. A missing file gives
  // an empty cache and ok with fileFound false; an unusable one an empty cache, a failure and a
  // warning. Location Cache reads and saves load the file this way on first use.
  static CacheResult CacheFile(const SaveSettings& settings = {});
  // Writes the cached document over the file in one atomic step.
  static StorageResult StoreCachedFile(const SaveSettings& settings = {});

  // Copies the file to BackupPath, replacing the previous backup; a damaged file is not copied,
  // so the previous backup survives.
  static StorageResult CreateBackup(const SaveSettings& settings = {});
  // True only when a backup existed and now replaces the file. The file's own bytes, if any
  // and different, are kept aside as `<file>.damaged` first; if they cannot be, nothing is
  // restored.
  static bool RestoreBackup(const SaveSettings& settings = {});
  static std::string BackupPath(const SaveSettings& settings = {});

  // The file's bytes as they are, and a whole-file replacement with `text`.
  static LoadResult<std::string> LoadRawString(const SaveSettings& settings = {});
  static StorageResult SaveRaw(const std::string& text, const SaveSettings& settings = {});
  static bool FileExists(const SaveSettings& settings = {});
  // True when a file was there and is now gone.
  static bool DeleteFile(const SaveSettings& settings = {});
};
