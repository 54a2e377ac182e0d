/*
 * Parses the term table from CSV, picks a language column and answers lookups by term. All state
 * sits in one Table behind T(). LoadFromText builds a new table aside and swaps it in only after
 * the header checks pass, so a refused load keeps the old one. Get by term alone loads the file on
 * first use through Initialize, then tries the current language, English and finally the term
 * itself.
 */
#include "platform/locale/Localization.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "platform/assets/FileWorker.h"
#include "platform/assets/Resources.h"
#include "platform/base/Debug.h"

namespace {

struct Table {
  std::vector<std::string> languages;
  // term → one text per language column (empty = not translated)
  std::map<std::string, std::vector<std::string>, std::less<>> texts;
  // Index into languages, and so into each term's texts.
  size_t current = 0;
  bool loaded = false;
  bool tried = false;  // Initialize reads the file once, found or not
  std::set<std::string, std::less<>> reported;
  // Get returns references into this map. Map nodes do not move when others are added, so those
  // references last until the table is replaced.
  std::map<std::string, std::string, std::less<>> missing;  // texts shown for missing terms
};

Table& T() {
  static Table table;
  return table;
}

const std::string kEnglish = "en";

// Returns languages.size() when the code has no column; callers compare against that.
size_t ColumnOf(const Table& t, std::string_view code) {
  auto it = std::find(t.languages.begin(), t.languages.end(), code);
  return it == t.languages.end() ? t.languages.size()
                                 : static_cast<size_t>(it - t.languages.begin());
}

}  // namespace

// A small state machine over the bytes, where quoted says whether commas and line breaks are plain
// text. The line a,"b,""c""" gives two fields: a and b,"c". On failure, rows keeps what was read
// before the open quote.
bool ParseCsv(std::string_view text, std::vector<std::vector<std::string>>& rows) {
  // Left in place, the mark would become part of the first header cell, which would then not equal
  // "term".
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  rows.clear();
  std::vector<std::string> row;
  std::string field;
  bool quoted = false;
  bool fieldStarted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
      continue;
    }
    // A quote opens a quoted field only at the field's start; in ab"c it is an ordinary character.
    if (c == '"' && !fieldStarted) {
      quoted = true;
      fieldStarted = true;
    } else if (c == ',') {
      row.push_back(std::move(field));
      field.clear();
      fieldStarted = false;
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      row.push_back(std::move(field));
      field.clear();
      fieldStarted = false;
      rows.push_back(std::move(row));
      row.clear();
    } else {
      field += c;
      fieldStarted = true;
    }
  }
  if (quoted) return false;
  // Adds a last row that has no line break after it. Text ending in a line break gets no extra
  // row, while one ending in a comma gets its final empty field.
  if (fieldStarted || !row.empty()) {
    row.push_back(std::move(field));
    rows.push_back(std::move(row));
  }
  return true;
}

bool Localization::LoadFromText(std::string_view csv, const std::string& source) {
  std::vector<std::vector<std::string>> rows;
  if (!ParseCsv(csv, rows)) {
    Debug::LogWarning(source, ": a quoted field is never closed");
    return false;
  }
  if (rows.empty() || rows[0].size() < 2 || rows[0][0] != "term") {
    Debug::LogWarning(source, ": the first row must be term,en,...");
    return false;
  }
  Table fresh;
  fresh.languages.assign(rows[0].begin() + 1, rows[0].end());
  if (ColumnOf(fresh, kEnglish) == fresh.languages.size()) {
    Debug::LogWarning(source, ": there is no \"en\" column to fall back to");
    return false;
  }
  for (size_t r = 1; r < rows.size(); ++r) {
    const auto& row = rows[r];
    if (row.size() == 1 && row[0].empty()) continue;  // blank line
    if (row.empty() || row[0].empty()) {
      Debug::LogWarning(source, ": line ", r + 1, " has no term");
      continue;
    }
    if (row.size() > fresh.languages.size() + 1) {
      Debug::LogWarning(source, ": line ", r + 1, " (", row[0], ") has more fields than languages");
    }
    if (fresh.texts.count(row[0]) != 0) {
      Debug::LogWarning(source, ": term ", row[0], " appears twice; the later line is used");
    }
    std::vector<std::string> texts(fresh.languages.size());
    // Short rows leave the remaining columns empty, which Get treats as untranslated; surplus
    // fields are ignored.
    for (size_t c = 1; c < row.size() && c <= texts.size(); ++c)
      texts[c - 1] = row[c];
    fresh.texts[row[0]] = std::move(texts);
  }
  Table& t = T();
  // Copied by value, because currentLanguage returns a reference into the table about to be
  // replaced. A reload thus keeps the chosen language if the new table has it, else uses English.
  const std::string keep = t.loaded ? currentLanguage() : kEnglish;
  fresh.current = ColumnOf(fresh, keep);
  if (fresh.current == fresh.languages.size()) fresh.current = ColumnOf(fresh, kEnglish);
  fresh.loaded = true;
  // This also drops the reported and missing entries, so references handed out by Get earlier are
  // no longer valid.
  t = std::move(fresh);
  return true;
}

bool Localization::LoadFile(const std::string& file) {
  std::string text, error;
  if (!ReadWholeFile(file, text, error)) {
    Debug::LogWarning("Localization: ", error);
    return false;
  }
  return LoadFromText(text, file);
}

void Localization::Initialize() {
  Table& t = T();
  if (t.loaded || t.tried) return;
  // Set before loading, so a missing or malformed file is not read again at every Get.
  t.tried = true;
  if (LoadFile(Resources::assetDirectory() + "/localization/terms.csv")) {
    SetLanguage(DeviceLanguage());
  }
}

bool Localization::loaded() {
  return T().loaded;
}

const std::vector<std::string>& Localization::languages() {
  return T().languages;
}

const std::string& Localization::currentLanguage() {
  const Table& t = T();
  // With no table loaded the language list is empty, and this gives English.
  return t.current < t.languages.size() ? t.languages[t.current] : kEnglish;
}

bool Localization::SetLanguage(const std::string& code) {
  Table& t = T();
  const size_t column = ColumnOf(t, code);
  if (column == t.languages.size()) {
    Debug::LogWarning("Localization: no language \"", code, "\"; keeping ", currentLanguage());
    return false;
  }
  // The callback runs only on a real change and after current is set, so labels it refreshes
  // already read the new language.
  if (t.current != column) {
    t.current = column;
    if (languageChanged) languageChanged();
  }
  return true;
}

// Drops the encoding or modifier, then splits language from region: "pt_BR.UTF-8" becomes "pt-BR"
// and then "pt". Only Chinese looks at the region, so "zh_HK" gives "zh-TW" and a plain "zh" gives
// "zh-CN". Before a table is loaded, the code is returned without checking that a column exists.
std::string Localization::LanguageForLocale(std::string_view locale) {
  const size_t cut = locale.find_first_of(".@");
  std::string tag(locale.substr(0, cut));
  std::replace(tag.begin(), tag.end(), '_', '-');
  std::string lang = tag.substr(0, tag.find('-'));
  std::transform(lang.begin(), lang.end(), lang.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  const std::string region =
      tag.find('-') == std::string::npos ? "" : tag.substr(tag.find('-') + 1);
  std::string code = lang;
  if (lang == "zh") {
    const bool traditional = region == "TW" || region == "HK" || region == "MO" || region == "Hant";
    code = traditional ? "zh-TW" : "zh-CN";
  } else if (lang == "in") {
    code = "id";  // the old code for Indonesian
  }
  const Table& t = T();
  if (t.loaded && ColumnOf(t, code) == t.languages.size()) return kEnglish;
  return code.empty() ? kEnglish : code;
}

std::string Localization::DeviceLanguage() {
  // The first variable that names a real locale decides; unset, empty, "C" and "POSIX" values pass
  // to the next.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0' && std::string_view(value) != "C" &&
        std::string_view(value) != "POSIX") {
      return LanguageForLocale(value);
    }
  }
  return kEnglish;
}

// Does not load the table, and is true even for a term whose texts are all empty.
bool Localization::HasTerm(std::string_view term) {
  return T().texts.count(term) != 0;
}

const std::string& Localization::Get(std::string_view term) {
  Initialize();
  return Get(term, currentLanguage());
}

const std::string& Localization::Get(std::string_view term, const std::string& language) {
  Table& t = T();
  auto it = t.texts.find(term);
  if (it != t.texts.end()) {
    const size_t column = ColumnOf(t, language);
    // An unknown language gives a column past the end, which fails the size test and falls through
    // to English.
    if (column < it->second.size() && !it->second[column].empty()) return it->second[column];
    const size_t english = ColumnOf(t, kEnglish);
    if (english < it->second.size() && !it->second[english].empty()) return it->second[english];
  }
  // insert reports true only the first time, so a term is warned about once per table, whatever
  // the language.
  if (t.reported.insert(std::string(term)).second) {
    Debug::LogWarning("Localization: no text for term \"", term, "\"");
  }
  // The result is a reference, so the term needs a stored copy that outlives the caller's view.
  auto shown = t.missing.find(term);
  if (shown == t.missing.end())
    shown = t.missing.emplace(std::string(term), std::string(term)).first;
  return shown->second;
}
