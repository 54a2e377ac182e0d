/*
 * Loads and saves typed entries of JSON documents, either straight on disk or in a per-path memory
 * cache. A load finds the entry through FindEntry, compares its type tag and then decodes it; a
 * save encodes first and passes the result to SaveEntry, which picks disk or cache. The helpers
 * that return a string use an empty one for success and a reason otherwise. A file that is
 * damaged, or whose read failed, is marked when read and moved aside before anything is written in
 * its place.
 */
#include "platform/storage/SaveFile.h"

#include <unordered_map>
#include <utility>

#include "platform/base/Debug.h"
#include "platform/storage/SaveCodec_internal.h"
#include "platform/storage/StorageFiles_internal.h"

namespace {

// A file's document, or why there is none.
struct SaveDocument {
  LoadError problem = LoadError::None;
  std::string error;
  // The file holds bytes that cannot be used: a write must move them aside first.
  bool setAside = false;
  // An empty object whenever `problem` is set, so a save to a missing or moved file can add its
  // key to it directly.
  Json doc = Json::object();
};

struct CacheEntry {
  Json doc = Json::object();
  // Caching does not touch the file on disk, so the need to move it is remembered here until
  // StoreCachedFile runs.
  bool setAsideBeforeStore = false;
};

// Keyed by full path.
std::unordered_map<std::string, CacheEntry>& Cache() {
  // Settings with the same full path share one entry. Nothing here erases entries, and an
  // unordered_map keeps references valid when it grows, so a CacheEntry& stays usable after other
  // files are cached.
  static std::unordered_map<std::string, CacheEntry> cache;
  return cache;
}

std::string KeyText(const std::string& key, const std::string& path) {
  return "key \"" + key + "\" in " + path;
}

SaveDocument ReadSaveDocument(const std::string& path) {
  SaveDocument read;
  FileBytes file = ReadWholeFile(path);
  if (file.status != ReadStatus::Ok) {
    read.problem =
        file.status == ReadStatus::Missing ? LoadError::MissingFile : LoadError::Unreadable;
    read.error = std::move(file.error);
    // Only Failed allows the file to be moved aside. Any other unreadable status leaves this
    // false, and SaveToFile then refuses to write.
    read.setAside = file.status == ReadStatus::Failed;
    return read;
  }
  std::string why;
  if (!ParseJsonObject(file.bytes, read.doc, why)) {
    read.problem = LoadError::Damaged;
    read.error = path + " is a damaged save file: " + why;
    read.setAside = true;
    read.doc = Json::object();
  }
  return read;
}

// A missing file is not unusable: it is the normal state before the first save, and a write can
// simply create it.
bool Unusable(const SaveDocument& read) {
  return read.problem != LoadError::None && read.problem != LoadError::MissingFile;
}

// Replaces the cached copy of `path` with the file, or with an empty document when the file is
// missing or unusable.
SaveDocument CacheFromDisk(const std::string& path) {
  SaveDocument read = ReadSaveDocument(path);
  CacheEntry& entry = Cache()[path];
  // The document moves into the cache, so callers may use only the problem and the error of the
  // returned value.
  entry.doc = read.problem == LoadError::None ? std::move(read.doc) : Json::object();
  entry.setAsideBeforeStore = read.setAside;
  if (Unusable(read)) Debug::LogWarning(read.error, "; its cached copy starts empty");
  return read;
}

// The cached copy of `path`, read from the file on first use so that a store never drops keys
// it did not know about. `read` tells what that first read found.
CacheEntry& Cached(const std::string& path, SaveDocument& read) {
  const auto it = Cache().find(path);
  // On a hit `read` is left as the caller made it. A fresh one has problem None, so only the call
  // that loads the file can report it as unusable.
  if (it != Cache().end()) return it->second;
  read = CacheFromDisk(path);
  return Cache()[path];
}

// The document that keyed reads of `settings` see, or null with `read` saying why.
const Json* ReadableDocument(const SaveSettings& settings, SaveDocument& read) {
  // The pointer leads into the cache or into `read`, so `read` must outlive it. A missing file
  // differs by location: on disk it gives null and MissingFile, while the cache gives its empty
  // document, in which a lookup ends as MissingKey.
  const std::string path = settings.FullPath();
  if (settings.location == SaveLocation::Cache) {
    const CacheEntry& entry = Cached(path, read);
    return Unusable(read) ? nullptr : &entry.doc;
  }
  read = ReadSaveDocument(path);
  return read.problem == LoadError::None ? &read.doc : nullptr;
}

struct Found {
  LoadError problem = LoadError::None;
  std::string error;
  std::string type;
  // A copy, because a document read from disk is gone once FindEntry returns.
  Json value;
};

Found FindEntry(const std::string& key, const SaveSettings& settings) {
  if (std::string problem = settings.Problem(); !problem.empty()) {
    return {LoadError::BadSettings, std::move(problem), {}, {}};
  }
  SaveDocument read;
  const Json* doc = ReadableDocument(settings, read);
  if (doc == nullptr) return {read.problem, std::move(read.error), {}, {}};
  const std::string path = settings.FullPath();
  const auto it = doc->find(key);
  if (it == doc->end()) {
    return {LoadError::MissingKey, path + " has no key \"" + key + "\"", {}, {}};
  }
  const Json& entry = *it;
  // Each test relies on the one before it. {"coins": 120} fails the first and is damaged;
  // {"coins": {"type": "int", "value": 120}} passes with type "int" and value 120. What kind of
  // JSON the value is gets judged later, by DecodeValue.
  const bool wellFormed = entry.is_object() && entry.contains("value") && entry.contains("type") &&
                          entry["type"].is_string();
  if (!wellFormed) {
    return {LoadError::Damaged, KeyText(key, path) + " is damaged: no type and value", {}, {}};
  }
  return {LoadError::None, {}, entry["type"].get<std::string>(), entry["value"]};
}

std::string WriteDocument(const std::string& path, const Json& doc) {
  std::string text;
  // Values are checked as they come in and files are checked as they are read, so the text is
  // UTF-8; this only guards that.
  if (!DumpJson(doc, -1, text)) return "the document holds text that is not UTF-8";
  const StorageResult written = WriteFileAtomically(path, text);
  return written.ok ? std::string() : written.error;
}

// Moves an unusable file out of the way before it is overwritten. Empty, or why not.
std::string MoveAsideForWrite(const std::string& path, const std::string& problem) {
  if (SetAsideDamaged(path, problem + "; writing a new file")) return {};
  return "the unusable " + path + " could not be kept aside, so it is not overwritten";
}

std::string SaveToFile(const std::string& path, const std::string& key, Json entry) {
  SaveDocument read = ReadSaveDocument(path);
  // The content is unknown and may not be moved, so writing now would lose it. The save fails and
  // the file stays as it is.
  if (read.problem == LoadError::Unreadable && !read.setAside) return read.error;
  if (read.setAside) {
    if (std::string problem = MoveAsideForWrite(path, read.error); !problem.empty()) return problem;
  }
  // After a move the document is empty, so the new file holds this key alone. With a usable file
  // the other keys were just read and are written back with it.
  read.doc[key] = std::move(entry);
  return WriteDocument(path, read.doc);
}

// The untemplated half of Save. The first problem found wins: encoding, then settings, then key.
// Nothing is stored once there is one, and each failure ends in the same warning.
bool SaveEntry(const std::string& key, const char* type, Json value, std::string problem,
               const SaveSettings& settings) {
  const std::string path = settings.FullPath();
  if (problem.empty()) problem = settings.Problem();
  if (problem.empty() && !IsUtf8(key)) problem = "the key is not UTF-8 text";
  if (problem.empty()) {
    Json entry{{"type", type}, {"value", std::move(value)}};
    if (settings.location == SaveLocation::Cache) {
      SaveDocument read;
      // `read` can be ignored: CacheFromDisk has already warned about an unusable file, and the
      // entry remembers that it must be moved. The value goes into memory only.
      Cached(path, read).doc[key] = std::move(entry);
    } else {
      problem = SaveToFile(path, key, std::move(entry));
    }
  }
  if (problem.empty()) return true;
  Debug::LogWarning("cannot save ", KeyText(key, path), ": ", problem);
  return false;
}

}  // namespace

template <SaveValue T>
LoadResult<T> SaveFile::Load(const std::string& key, const SaveSettings& settings) {
  LoadResult<T> result;
  Found found = FindEntry(key, settings);
  // The tags are compared as text and must match exactly, with no widening: an "int" entry loaded
  // as int64_t expects "long" and gives WrongType. Decoding is tried only after the tags agree.
  if (found.problem == LoadError::None && found.type != kSaveType<T>) {
    found.problem = LoadError::WrongType;
    found.error = KeyText(key, settings.FullPath()) + " holds a value of type " + found.type +
                  ", not " + kSaveType<T>;
  } else if (found.problem == LoadError::None && !DecodeValue(found.value, result.value)) {
    found.problem = LoadError::Damaged;
    found.error = KeyText(key, settings.FullPath()) + " is damaged: not a valid " + found.type;
  }
  result.ok = found.problem == LoadError::None;
  result.problem = found.problem;
  result.error = std::move(found.error);
  return result;
}

template <SaveValue T>
T SaveFile::Load(const std::string& key, const T& defaultValue, const SaveSettings& settings) {
  LoadResult<T> loaded = Load<T>(key, settings);
  if (loaded.ok) return std::move(loaded.value);
  // A missing file or key is what a new player has, so the default is returned silently. The other
  // problems are warned about, since stored data may be going unused.
  if (loaded.problem != LoadError::MissingFile && loaded.problem != LoadError::MissingKey) {
    Debug::LogWarning("cannot load ", KeyText(key, settings.FullPath()), ": ", loaded.error,
                      "; using the default");
  }
  return defaultValue;
}

template <SaveValue T>
bool SaveFile::Save(const std::string& key, const T& value, const SaveSettings& settings) {
  Json encoded;
  std::string problem = EncodeValue(value, encoded);
  // An encoding problem is passed on instead of returned here, so that SaveEntry reports it with
  // the key and path.
  return SaveEntry(key, kSaveType<T>, std::move(encoded), std::move(problem), settings);
}

// The save value types, each with its three keyed operations.
#define PT_SAVE_VALUE(T)                                                             \
  template LoadResult<T> SaveFile::Load<T>(const std::string&, const SaveSettings&); \
  template T SaveFile::Load<T>(const std::string&, const T&, const SaveSettings&);   \
  template bool SaveFile::Save<T>(const std::string&, const T&, const SaveSettings&);
// The template bodies are visible only in this source file, so other code links against these
// instantiations. A new type needs a line here as well as its kSaveType tag and its EncodeValue
// and DecodeValue overloads.
PT_SAVE_VALUE(int)
PT_SAVE_VALUE(int64_t)
PT_SAVE_VALUE(float)
PT_SAVE_VALUE(bool)
PT_SAVE_VALUE(std::string)
PT_SAVE_VALUE(std::vector<int>)
PT_SAVE_VALUE(IntGrid)
PT_SAVE_VALUE(BoolGrid)
#undef PT_SAVE_VALUE

bool SaveFile::KeyExists(const std::string& key, const SaveSettings& settings) {
  if (std::string problem = settings.Problem(); !problem.empty()) {
    Debug::LogWarning("cannot look up key \"", key, "\": ", problem);
    return false;
  }
  SaveDocument read;
  const Json* doc = ReadableDocument(settings, read);
  if (doc == nullptr && Unusable(read)) {
    Debug::LogWarning("cannot look up ", KeyText(key, settings.FullPath()), ": ", read.error);
  }
  // A missing file gives false without a warning, like a missing key.
  return doc != nullptr && doc->contains(key);
}

bool SaveFile::DropDamagedKeys(const std::vector<std::string>& keys, const std::string& problem,
                               const SaveSettings& settings) {
  if (std::string why = settings.Problem(); !why.empty()) {
    Debug::LogWarning("cannot drop damaged keys: ", why);
    return false;
  }
  const std::string path = settings.FullPath();
  // Reads the file directly, whatever the location, because the copy kept below needs its exact
  // bytes. A cached document of the same path is not changed.
  const FileBytes file = ReadWholeFile(path);
  Json doc;
  std::string why;
  if (file.status != ReadStatus::Ok || !ParseJsonObject(file.bytes, doc, why)) {
    Debug::LogWarning("cannot drop the damaged keys of ", path, ": ",
                      file.status != ReadStatus::Ok ? file.error : why);
    return false;
  }
  // The copy must exist before any key is erased; if it cannot be kept, the file is left as it
  // was.
  if (!KeepDamagedCopy(path, file.bytes, problem)) return false;
  for (const std::string& key : keys)
    doc.erase(key);
  why = WriteDocument(path, doc);
  if (!why.empty()) Debug::LogWarning("cannot drop the damaged keys of ", path, ": ", why);
  return why.empty();
}

CacheResult SaveFile::CacheFile(const SaveSettings& settings) {
  if (std::string problem = settings.Problem(); !problem.empty()) {
    return {false, false, std::move(problem)};
  }
  SaveDocument read = CacheFromDisk(settings.FullPath());
  // True for an unusable file too: something was there, although the cache starts empty.
  const bool found = read.problem != LoadError::MissingFile;
  if (Unusable(read)) return {false, found, std::move(read.error)};
  return {true, found, {}};
}

StorageResult SaveFile::StoreCachedFile(const SaveSettings& settings) {
  if (std::string problem = settings.Problem(); !problem.empty()) {
    return StorageResult::Failure(std::move(problem));
  }
  const std::string path = settings.FullPath();
  const auto it = Cache().find(path);
  // Not loaded on demand here: with nothing cached there is nothing to write back.
  if (it == Cache().end()) return StorageResult::Failure("nothing of " + path + " is cached");
  CacheEntry& entry = it->second;
  std::string problem;
  if (entry.setAsideBeforeStore) {
    problem = MoveAsideForWrite(path, path + " was unusable when it was cached");
    // Stays set when the move fails, which also skips the write below, so the old bytes survive
    // and a later call tries again. Once the move succeeds, a retry after a failed write does not
    // repeat it.
    entry.setAsideBeforeStore = !problem.empty();
  }
  if (problem.empty()) problem = WriteDocument(path, entry.doc);
  return problem.empty() ? StorageResult::Success() : StorageResult::Failure(problem);
}
