#pragma once
// Small player preferences (volume, language, switches) kept under string keys as int, float or
// string values in "prefs.json" of the data directory. Loaded on first use and again whenever the
// data directory changes (unsaved changes are then dropped, with a warning); changes stay in
// memory until Save, which replaces the file atomically. Main thread only.

#include <string>

class PlayerPrefs {
 public:
  static bool HasKey(const std::string& key);

  // A missing key, or a value of another type, gives `defaultValue`.
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.f);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");

  static void SetInt(const std::string& key, int value);
  // Not-a-number and infinities cannot be stored: warns and keeps the old value.
  static void SetFloat(const std::string& key, float value);
  // Text that is not UTF-8 cannot be stored: warns and keeps the old value.
  static void SetString(const std::string& key, const std::string& value);

  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Writes the preferences if they changed; false (with a warning naming the file) on failure,
  // and they stay unsaved so a later Save can retry.
  static bool Save();
  // Drops what is in memory, unsaved changes included; the next use reads the file again.
  static void Reload();

  static std::string FilePath();
};
