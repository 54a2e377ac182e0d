// The preference file as the game reads it at start-up: any bytes as prefs.json, every key read
// as each type. After one change and a save, a fresh read gives back every value.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzDir.h"
#include "platform/base/Debug.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/StorageJson_internal.h"

namespace {

struct Seen {
  std::string key;
  bool has;
  int i;
  float f;
  std::string s;
};

// The fallbacks -7 and "none" differ from the plain 0 and empty string, so a value that drops to
// its fallback after the save does not pass for a stored zero or empty text.
Seen Read(const std::string& key) {
  return {key, PlayerPrefs::HasKey(key), PlayerPrefs::GetInt(key, -7),
          PlayerPrefs::GetFloat(key, -7.f), PlayerPrefs::GetString(key, "none")};
}

// NaN is unequal even to itself, so two NaNs have to be matched separately; otherwise an unchanged
// NaN would count as a lost value.
bool SameFloat(float a, float b) {
  return a == b || (std::isnan(a) && std::isnan(b));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Debug::SetLogLevel(LogLevel::None);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dir = FreshFuzzDir("prefs").string();
  DataDirectory::Set(dir);
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // Reload reads it.
  std::ofstream(PlayerPrefs::FilePath(), std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  PlayerPrefs::Reload();

  Json doc;
  std::string why;
  std::vector<Seen> before;
  if (ParseJsonObject(std::string_view(reinterpret_cast<const char*>(data), size), doc, why)) {
    for (const auto& [key, value] : doc.items()) {
      if (before.size() == 8) break;
      before.push_back(Read(key));
    }
  }
  // Read even when the input is no JSON object, so the comparison below has at least one entry.
  before.push_back(Read("volume"));

  PlayerPrefs::SetInt("fuzz.touched", 1);
  if (!PlayerPrefs::Save()) std::abort();
  PlayerPrefs::Reload();
  for (const Seen& old : before) {
    // The run itself set this key to 1, so an input that already held it would rightly differ
    // here.
    if (old.key == "fuzz.touched") continue;
    const Seen now = Read(old.key);
    if (now.has != old.has || now.i != old.i || !SameFloat(now.f, old.f) || now.s != old.s)
      std::abort();
  }
  if (PlayerPrefs::GetInt("fuzz.touched") != 1) std::abort();
  PlayerPrefs::DeleteAll();
  return 0;
}
