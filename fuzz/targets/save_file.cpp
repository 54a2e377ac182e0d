// Save files as the game reads them: any bytes on disk, then every value type under each key.
// A value that loads must save and load back the same.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzDir.h"
#include "platform/base/Debug.h"
#include "platform/storage/SaveFile.h"
#include "platform/storage/StorageJson_internal.h"

namespace {

// For two floats, overload resolution prefers this function to the template below. The test a != a
// holds only for NaN, so a NaN that comes back as NaN counts as the same.
bool Same(float a, float b) {
  return a == b || (a != a && b != b);
}
template <typename T>
bool Same(const T& a, const T& b) {
  return a == b;
}

// Loads from the cache, saves the value back there, stores the document and reads it from disk, so
// the comparison covers writing and parsing too. A key that does not load as T ends the check
// without a failure.
template <SaveValue T>
void RoundTrip(const std::string& key, const SaveSettings& file, const SaveSettings& cache) {
  const LoadResult<T> first = SaveFile::Load<T>(key, cache);
  SaveFile::Load<T>(key, T{}, file);
  if (!first) return;
  if (!SaveFile::Save<T>(key, first.value, cache)) std::abort();
  if (!SaveFile::StoreCachedFile(file)) std::abort();
  const LoadResult<T> again = SaveFile::Load<T>(key, file);
  if (!again || !Same(again.value, first.value)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Debug::SetLogLevel(LogLevel::None);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SaveSettings file;
  file.directory = FreshFuzzDir("save").string();
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!SaveFile::SaveRaw(text, file)) return 0;
  SaveSettings cache = file;
  cache.location = SaveLocation::Cache;
  // RoundTrip takes its first value from the cache, so the file has to be cached before the loop.
  SaveFile::CacheFile(file);

  Json doc;
  std::string why;
  if (!ParseJsonObject(text, doc, why)) {
    SaveFile::Load<int>("coins", 0, file);
    return 0;
  }
  int keys = 0;
  // This walks a separate parse of the input, so the saves in RoundTrip do not disturb the
  // iteration.
  for (const auto& [key, value] : doc.items()) {
    if (++keys > 8) break;
    SaveFile::KeyExists(key, file);
    RoundTrip<int>(key, file, cache);
    RoundTrip<int64_t>(key, file, cache);
    RoundTrip<float>(key, file, cache);
    RoundTrip<bool>(key, file, cache);
    RoundTrip<std::string>(key, file, cache);
    RoundTrip<std::vector<int>>(key, file, cache);
    RoundTrip<IntGrid>(key, file, cache);
    RoundTrip<BoolGrid>(key, file, cache);
  }
  SaveFile::CreateBackup(file);
  SaveFile::RestoreBackup(file);
  return 0;
}
