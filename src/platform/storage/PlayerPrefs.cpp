/*
 * Keeps one in-memory JSON object of preferences and writes it to disk only on Save. Reads and
 * changes reach it through Loaded, which rereads the file when nothing is loaded or the data
 * directory has changed. Setters check their value, then Store checks the key and marks the object
 * dirty. Save writes only a dirty object, and first moves aside a file that could not be used.
 */
#include "platform/storage/PlayerPrefs.h"

#include <filesystem>

#include "platform/base/Debug.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/StorageFiles_internal.h"
#include "platform/storage/StorageJson_internal.h"

namespace {

struct Prefs {
  Json values = Json::object();
  std::string loadedFrom;  // the data directory the values belong to
  bool loaded = false;
  bool dirty = false;
  // The file holds bytes that could not be used and are still in place: move them before saving.
  bool setAsideBeforeSave = false;
};

Prefs& State() {
  static Prefs prefs;
  return prefs;
}

// Ends with an empty object unless the file was read and parsed, so callers have an object to work
// on whatever happened. A missing file is the normal first run and gives no warning.
void LoadFile(Prefs& prefs, const std::string& path) {
  prefs.values = Json::object();
  const FileBytes file = ReadWholeFile(path);
  if (file.status == ReadStatus::Missing) return;
  if (file.status != ReadStatus::Ok) {
    Debug::LogWarning("cannot read the preferences: ", file.error, "; starting with none");
    // Only Failed asks for the move before saving; the other unsuccessful statuses leave the flag
    // false.
    prefs.setAsideBeforeSave = file.status == ReadStatus::Failed;
    return;
  }
  std::string problem;
  if (!ParseJsonObject(file.bytes, prefs.values, problem)) {
    prefs.values = Json::object();
    // The damaged file is moved at once. If that does not work its bytes are still in place, so
    // the flag makes Save try again before it writes.
    prefs.setAsideBeforeSave = !SetAsideDamaged(
        path, path + " holds damaged preferences: " + problem + "; starting with none");
  }
}

// The preferences of the current data directory, read on first use after a change.
Prefs& Loaded() {
  Prefs& prefs = State();
  const std::string& dir = DataDirectory::Get();
  if (prefs.loaded && prefs.loadedFrom == dir) return prefs;
  if (prefs.loaded && prefs.dirty) {
    Debug::LogWarning("unsaved preferences of ", prefs.loadedFrom,
                      " are dropped: the data directory changed to ", dir);
  }
  // A fresh Prefs also clears `dirty` and `setAsideBeforeSave`, which described the old
  // directory's file. `loadedFrom` keeps its own copy of the path, so the comparison above notices
  // a later change.
  prefs = Prefs();
  prefs.loadedFrom = dir;
  prefs.loaded = true;
  LoadFile(prefs, PlayerPrefs::FilePath());
  return prefs;
}

// The pointer leads into the live object, so use it before the next change or reload. Null means
// the key is absent.
const Json* Find(const std::string& key) {
  const Json& values = Loaded().values;
  const auto it = values.find(key);
  return it != values.end() ? &*it : nullptr;
}

void Store(const std::string& key, Json value) {
  // Checked before the key enters the object: a single bad key there would make DumpJson fail and
  // block the saving of all the others.
  if (!IsUtf8(key)) {
    Debug::LogWarning("preference key is not UTF-8 text; not stored");
    return;
  }
  Prefs& prefs = Loaded();
  prefs.values[key] = std::move(value);
  prefs.dirty = true;
}

}  // namespace

bool PlayerPrefs::HasKey(const std::string& key) {
  return Find(key) != nullptr;
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  const Json* value = Find(key);
  int32_t out = 0;
  // `out` is read only after the conversion succeeds. A key holding "loud" therefore gives
  // `defaultValue`, not 0.
  return value != nullptr && JsonToInt32(*value, out) ? out : defaultValue;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  const Json* value = Find(key);
  float out = 0;
  return value != nullptr && JsonToFloat(*value, out) ? out : defaultValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  const Json* value = Find(key);
  return value != nullptr && value->is_string() ? value->get<std::string>() : defaultValue;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
  Store(key, value);
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
  Json encoded;
  if (!FloatToJson(value, encoded)) {
    Debug::LogWarning("preference \"", key, "\": ", value, " cannot be stored; kept the old value");
    return;
  }
  Store(key, std::move(encoded));
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  if (!IsUtf8(value)) {
    Debug::LogWarning("preference \"", key, "\": text is not UTF-8; kept the old value");
    return;
  }
  Store(key, value);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  Prefs& prefs = Loaded();
  // Deleting an absent key leaves `dirty` alone, so it does not cause a needless write.
  if (prefs.values.erase(key) > 0) prefs.dirty = true;
}

void PlayerPrefs::DeleteAll() {
  Prefs& prefs = Loaded();
  if (prefs.values.empty()) return;
  prefs.values = Json::object();
  prefs.dirty = true;
}

bool PlayerPrefs::Save() {
  Prefs& prefs = Loaded();
  // Without changes the disk is not touched, so a damaged file still waiting to be moved stays
  // where it is until something is set or deleted.
  if (!prefs.dirty) return true;
  const std::string path = FilePath();
  if (prefs.setAsideBeforeSave) {
    if (!SetAsideDamaged(path, "cannot save the preferences over the unreadable " + path)) {
      return false;
    }
    // Cleared as soon as the move succeeds, so if the write below fails, the next Save goes
    // straight to writing.
    prefs.setAsideBeforeSave = false;
  }
  std::string text;
  // Every value went through Store, so the text is always UTF-8; this only guards the invariant.
  if (!DumpJson(prefs.values, 2, text)) {
    Debug::LogWarning("cannot save the preferences to ", path,
                      ": they hold text that is not UTF-8");
    return false;
  }
  text += '\n';
  const StorageResult written = WriteFileAtomically(path, text);
  if (!written) {
    Debug::LogWarning("cannot save the preferences: ", written.error);
    return false;
  }
  // Reached only after a successful write; each earlier failure returns with `dirty` still set.
  prefs.dirty = false;
  return true;
}

void PlayerPrefs::Reload() {
  // `loaded` becomes false, so the next Loaded call reads the file without the warning about
  // dropped changes.
  State() = Prefs();
}

std::string PlayerPrefs::FilePath() {
  return (std::filesystem::path(DataDirectory::Get()) / "prefs.json").string();
}
