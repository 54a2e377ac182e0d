// The localisation table: any CSV text as terms.csv, then every language and term looked up.
// A term in the table always has a text to show; English backs up every other language.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Debug.h"
#include "platform/locale/Localization.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Debug::SetLogLevel(LogLevel::None);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::vector<std::string>> rows;
  ParseCsv(text, rows);
  if (!Localization::LoadFromText(text, "fuzz.csv")) return 0;

  std::vector<std::string> terms;
  for (size_t r = 1; r < rows.size() && terms.size() < 16; ++r) {
    if (!rows[r].empty() && !rows[r][0].empty()) terms.push_back(rows[r][0]);
  }
  const std::vector<std::string> languages = Localization::languages();
  for (const std::string& language : languages) {
    if (!Localization::SetLanguage(language)) std::abort();
    for (const std::string& term : terms) {
      if (!Localization::HasTerm(term)) std::abort();
      Localization::Get(term);
      Localization::Get(term, "en");
    }
    Localization::LanguageForLocale(language);
  }
  Localization::LanguageForLocale(text);
  Localization::Get("fuzz.missing");
  return 0;
}
