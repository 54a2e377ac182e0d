#pragma once
// Sits above the five save stores in the scene. When created it records whether this is the
// first launch, collects the stores below it in scene order and has each register and load.
// It also holds what every store shares: the serializer settings, the check-and-backup step
// run before a file is read, the keyed field reads and writes, the save of all stores and the
// export and import of the whole save as one block of bytes. Nothing saves by itself.

#include <cstdint>
#include <string>
#include <vector>

#include "core/SafeValue.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/storage/SaveFile.h"
#include "save/IData.h"

// One stored row as the backup check sees it: its key, and why the value under it does not
// read back as the row's type (empty when it does, or when the key is missing).
struct StoredKey {
  std::string key;
  std::string (*problem)(const std::string& key, const SaveSettings& settings);
};

class DataManager : public Behaviour {
 public:
  // The stores found in the scene, in scene order (a second store of a class is left out).
  static inline std::vector<Ref<IData>> datas;
  // Working text of the byte export and import.
  static inline std::string allData;
  static inline std::vector<std::string> allDatas;

  void Awake() override;

  // Initialize, then Load, for each store in order.
  void LoadAllData();

  // Settings for the store file `path` in the data directory: plain UTF-8 text, no encryption
  // and no compression, read and written at `location`.
  static SaveSettings GetSettings(SaveLocation location, const std::string& path);
  // Before a store reads its file: backs up a readable file, restores the backup of one that
  // cannot be read, and counts the launch under "backup" in the file itself. A file is readable
  // when its counter and every one of `keys` present read back as their types; a backup is
  // restored only when it is readable the same way. Without one, the unreadable keys are
  // dropped (the bytes kept aside first) so they take their defaults.
  static void VerifyBackup(const SaveSettings& settings, const std::vector<StoredKey>& keys = {});
  static void SaveAllData();
  // Every store's file text followed by "|", after saving each store.
  static std::vector<uint8_t> GetByteData();
  // Writes the pieces of such a block over the stores' files, in order; the stores keep their
  // fields, so the texts take effect at the next launch.
  static void ApplyByteData(const std::vector<uint8_t>& bytes);

  // For the stores. Makes `store` its class's one instance; a second one removes its object.
  template <typename T>
  static bool Register(Ref<T>& instance, T* store) {
    if (instance && instance.get() != store) {
      Destroy(store->gameObject());
      return false;
    }
    instance = store;
    return true;
  }
  // What every store's Load and Save do with the rows that its Rows(row) lists as
  // row(key, field), in file order.
  template <typename Store>
  static void LoadStore(Store& store) {
    store.file = GetSettings(SaveLocation::File, store.path());
    store.cache = GetSettings(SaveLocation::Cache, store.path());
    store.DefaultValues();
    std::vector<StoredKey> keys;
    store.Rows([&keys](const char* key, auto& field) { keys.push_back(KeyOf(key, field)); });
    VerifyBackup(store.file, keys);
    CacheFile(store.cache);
    store.Rows([&store](const char* key, auto& field) { Read(key, field, store.cache); });
  }
  template <typename Store>
  static void SaveStore(Store& store) {
    store.Rows([&store](const char* key, auto& field) { Write(key, field, store.cache); });
    StoreCache(store.cache);
  }
  template <typename Field>
  static StoredKey KeyOf(const char* key, const Field&) {
    using T = typename Stored<Field>::type;
    return {key, [](const std::string& k, const SaveSettings& settings) {
              const LoadResult<T> read = SaveFile::Load<T>(k, settings);
              return read.ok || read.problem == LoadError::MissingKey ? std::string() : read.error;
            }};
  }

  // Reads the whole file into the memory copy that the keyed reads and writes below use.
  static void CacheFile(const SaveSettings& cache);
  // `field` takes the value under `key`; a missing key leaves it as it is.
  template <typename Field>
  static void Read(const std::string& key, Field& field, const SaveSettings& cache) {
    using T = typename Stored<Field>::type;
    field = SaveFile::Load<T>(key, static_cast<T>(field), cache);
  }
  template <typename Field>
  static void Write(const std::string& key, const Field& field, const SaveSettings& cache) {
    using T = typename Stored<Field>::type;
    SaveFile::Save<T>(key, static_cast<T>(field), cache);
  }
  // Writes the memory copy over the file in one step.
  static void StoreCache(const SaveSettings& cache);

 private:
  // Files whose last save failed and has been reported.
  static inline std::vector<std::string> failingSaves;
  // The save value type of a field: protected counters are saved as their plain type.
  template <typename F>
  struct Stored {
    using type = F;
  };
  template <typename T>
  struct Stored<SafeValue<T>> {
    using type = T;
  };
};
