#pragma once
// Named resources. A path is the game's own name: "Levels/room0/lvl3" finds
// `<assets>/resources/Levels/room0/lvl3.prefab.json`. LoadAsync reads on a worker and calls
// back on the main thread in a later frame; a missing or broken file calls back with null.
// Each asset type registers a loader with its file ending; a type may also take files that the
// path names with their own ending ("Props/chair.glb" for a mesh), read as they stand.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "platform/assets/Asset.h"
#include "platform/reflect/DataValue.h"

struct AssetSource {
  std::string path;       // resource path
  std::string file;       // file on disk
  DataDocument document;  // for JSON assets
  std::string bytes;      // for the others
};

class Resources {
 public:
  using Callback = std::function<void(std::shared_ptr<Asset>)>;
  using Builder = std::function<std::shared_ptr<Asset>(const AssetSource&)>;

  // The `assets/` folder; resources live in its `resources/` subfolder.
  static void SetAssetDirectory(std::string dir);
  static const std::string& assetDirectory();
  static std::string ResourceFile(std::type_index type, const std::string& path);

  template <typename T>
  static std::shared_ptr<T> Load(const std::string& path) {
    return std::dynamic_pointer_cast<T>(Load(typeid(T), path));
  }
  static std::shared_ptr<Asset> Load(std::type_index type, const std::string& path);

  template <typename T>
  static void LoadAsync(const std::string& path, std::function<void(std::shared_ptr<T>)> done) {
    LoadAsync(typeid(T), path, [done = std::move(done)](std::shared_ptr<Asset> asset) {
      done(std::dynamic_pointer_cast<T>(asset));
    });
  }
  static void LoadAsync(std::type_index type, const std::string& path, Callback done);

  template <typename T>
  static bool IsLoaded(const std::string& path) {
    return IsLoaded(typeid(T), path);
  }
  static bool IsLoaded(std::type_index type, const std::string& path);
  // Drops cached assets nobody else holds.
  static void UnloadUnusedAssets();
  static void UnloadAll();
  static size_t pendingCount();

  // Player loop: runs the callbacks of loads requested on an earlier frame. With `wait`, a
  // load still being read is waited for, so completions fall on the same frame every run.
  static void ProcessCompletions(bool wait);

  static void RegisterLoader(std::type_index type, std::string extension, bool json, Builder build);
  // A path of `type` ending in `ending` is that very file, built by `build`.
  static void RegisterNamedEnding(std::type_index type, std::string ending, bool json,
                                  Builder build);

 private:
  static std::shared_ptr<Asset> Finish(std::type_index type, const std::string& path,
                                       AssetSource& source);
};
