#pragma once
// The localisation table: one CSV file, `assets/localization/terms.csv`, with a column of term
// names and one column per language code (en fr de it es pt ru id ja ko zh-CN zh-TW). Texts
// are looked up by term in the current language, falling back to English; a term missing
// everywhere logs a warning once and shows the term itself.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class Localization {
 public:
  // Loads the table from `<assets>/localization/terms.csv` (once) and picks the language from
  // the device's locale. Safe to call again.
  static void Initialize();
  // Replaces the table; false (with a warning naming the source) when it has no usable header.
  static bool LoadFromText(std::string_view csv, const std::string& source);
  static bool LoadFile(const std::string& file);
  static bool loaded();

  static const std::vector<std::string>& languages();
  static const std::string& currentLanguage();
  // False (with a warning) for a code the table has no column for; the language stays.
  static bool SetLanguage(const std::string& code);
  // Called after the language changes (the interface shows its labels again).
  static inline std::function<void()> languageChanged;
  // The table's code for a locale such as "fr_FR.UTF-8", "zh_TW" or "pt-BR"; "en" if none fits.
  static std::string LanguageForLocale(std::string_view locale);
  // The device's locale (LC_ALL, LC_MESSAGES, LANG), as LanguageForLocale reads it.
  static std::string DeviceLanguage();

  static bool HasTerm(std::string_view term);
  // In the current language; the table is loaded on first use.
  static const std::string& Get(std::string_view term);
  static const std::string& Get(std::string_view term, const std::string& language);
};

// Splits CSV text into rows of fields: quoted fields, doubled quotes, separators and line
// breaks inside quotes, CRLF, and a leading UTF-8 byte-order mark. False for an unclosed quote.
bool ParseCsv(std::string_view text, std::vector<std::vector<std::string>>& rows);
