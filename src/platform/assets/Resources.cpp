/*
 * Loads assets by type and path and shares them through one cache. Load reads the file on the
 * calling thread, while LoadAsync hands it to FileWorker and leaves a request that
 * ProcessCompletions answers in a later frame. Both end in Finish, which builds the asset, stamps
 * its path and caches it. Builders run inside Finish and may load further assets, so these
 * functions must stand being re-entered. The state has no lock: only the file job itself crosses
 * to the worker thread.
 */
#include "platform/assets/Resources.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/assets/FileWorker.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/SceneLoader.h"
#include "platform/base/Debug.h"
#include "platform/scene/Time.h"

namespace {

struct Format {
  bool json = false;
  Resources::Builder build;
};

struct Loader {
  std::string extension;
  Format format;
  // Files the path names with their own ending ("Props/chair.glb"), read as they stand.
  std::vector<std::pair<std::string, Format>> named;
};

// How a path of a type is read: which file, and which format builds it.
struct Resolved {
  std::string file;
  const Format* format = nullptr;
};

// Holds its own share of the job, so the worker's result stays alive until the callback has been
// answered.
struct Request {
  std::type_index type;
  std::string path;
  Resources::Callback done;
  int frame;
  std::shared_ptr<FileJob> job;  // null when the asset was cached at request time
};

struct State {
  std::string assetDir = "assets";
  std::unordered_map<std::type_index, Loader> loaders;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> cache;
  // Keys whose builders are running now, outermost first.
  std::vector<std::pair<std::type_index, std::string>> building;  // guards against cycles
  std::vector<Request> requests;
  std::vector<Request> running;
};

State MakeState() {
  State s;
  s.loaders.emplace(std::type_index(typeid(Prefab)),
                    Loader{".prefab.json",
                           {true,
                            [](const AssetSource& source) {
                              return std::shared_ptr<Asset>(SceneLoader::BuildPrefab(source));
                            }},
                           {}});
  return s;
}

// Made at first use, so a loader can be registered during static initialization and the Prefab
// loader is already there.
State& S() {
  static State state = MakeState();
  return state;
}

bool EndsWith(const std::string& path, const std::string& ending) {
  // Strictly longer, so a path that is nothing but the ending does not match. "Props/chair.glb"
  // has 15 characters and ".glb" 4, so the comparison starts at 11.
  return path.size() > ending.size() &&
         path.compare(path.size() - ending.size(), ending.size(), ending) == 0;
}

// Named endings are tried first, in the order registered, and the first match wins. Otherwise the
// type's extension is added: with the default directory, prefab "Levels/room0/lvl3" gives
// "assets/resources/Levels/room0/lvl3.prefab.json". The format pointer leads into the loader
// table, so use it before registering more endings for the type.
Resolved Resolve(std::type_index type, const std::string& path) {
  auto it = S().loaders.find(type);
  if (it != S().loaders.end()) {
    const Loader& loader = it->second;
    const std::string base = S().assetDir + "/resources/" + path;
    for (const auto& [ending, format] : loader.named) {
      if (EndsWith(path, ending)) return {base, &format};
    }
    // A type registered only through named endings has no default builder, and its other paths
    // stay unresolved.
    if (loader.format.build) return {base + loader.extension, &loader.format};
  }
  return {};
}

Resolved Find(std::type_index type, const std::string& path) {
  Resolved resolved = Resolve(type, path);
  if (resolved.format == nullptr) Debug::LogError("Resources: no loader for the type of ", path);
  return resolved;
}

std::shared_ptr<Asset> Cached(std::type_index type, const std::string& path) {
  auto it = S().cache.find({type, path});
  return it != S().cache.end() ? it->second : nullptr;
}

}  // namespace

void Resources::SetAssetDirectory(std::string dir) {
  S().assetDir = std::move(dir);
}

const std::string& Resources::assetDirectory() {
  return S().assetDir;
}

std::string Resources::ResourceFile(std::type_index type, const std::string& path) {
  Resolved resolved = Resolve(type, path);
  // With no loader this still gives a path, without extension, and logs nothing.
  return resolved.format != nullptr ? resolved.file : S().assetDir + "/resources/" + path;
}

void Resources::RegisterLoader(std::type_index type, std::string extension, bool json,
                               Builder build) {
  // Replaces the default format but keeps the named endings, so the two kinds can be registered in
  // either order.
  Loader& loader = S().loaders[type];
  loader.extension = std::move(extension);
  loader.format = Format{json, std::move(build)};
}

void Resources::RegisterNamedEnding(std::type_index type, std::string ending, bool json,
                                    Builder build) {
  S().loaders[type].named.emplace_back(std::move(ending), Format{json, std::move(build)});
}

std::shared_ptr<Asset> Resources::Finish(std::type_index type, const std::string& path,
                                         AssetSource& source) {
  // Another load may have built the asset while this file was being read; taking that copy keeps
  // one per path.
  if (auto cached = Cached(type, path)) return cached;
  const Format* format = Find(type, path).format;
  if (format == nullptr) return nullptr;
  State& s = S();
  const std::pair<std::type_index, std::string> key{type, path};
  // If A includes B and B includes A, the inner load of A finds nothing cached yet and gets here
  // with A still in the list. It returns null, which ends the recursion.
  if (std::find(s.building.begin(), s.building.end(), key) != s.building.end()) {
    Debug::LogWarning(source.file, ": the asset includes itself; the inner copy is left out");
    return nullptr;
  }
  s.building.push_back(key);
  std::shared_ptr<Asset> asset = format->build(source);
  s.building.pop_back();
  // A failure is not cached, so the next load reads the file again.
  if (asset == nullptr) return nullptr;
  asset->path_ = path;
  s.cache[key] = asset;
  return asset;
}

std::shared_ptr<Asset> Resources::Load(std::type_index type, const std::string& path) {
  if (auto cached = Cached(type, path)) return cached;
  Resolved resolved = Find(type, path);
  if (resolved.format == nullptr) return nullptr;
  FileJob job;
  job.file = std::move(resolved.file);
  job.parseJson = resolved.format->json;
  RunFileJob(job);
  if (!job.ok) {
    Debug::LogWarning("Resources: cannot load ", path, ": ", job.error);
    return nullptr;
  }
  AssetSource source{path, job.file, std::move(job.document), std::move(job.bytes)};
  return Finish(type, path, source);
}

void Resources::LoadAsync(std::type_index type, const std::string& path, Callback done) {
  // The frame number keeps the callback out of the frame that asked, even for a cached asset. With
  // no loader for the type the job also stays null, and the callback later gets null.
  Request request{type, path, std::move(done), Time::frameCount, nullptr};
  if (Cached(type, path) == nullptr) {
    Resolved resolved = Find(type, path);
    if (resolved.format != nullptr) {
      request.job = std::make_shared<FileJob>();
      request.job->file = std::move(resolved.file);
      request.job->parseJson = resolved.format->json;
      FileWorker::Instance().Submit(request.job);
    }
  }
  S().requests.push_back(std::move(request));
}

void Resources::ProcessCompletions(bool wait) {
  State& s = S();
  if (s.requests.empty()) return;
  // Callbacks may request more loads; those wait for a later frame.
  s.running.swap(s.requests);
  for (Request& r : s.running) {
    const bool ready = r.job == nullptr || r.job->done.load(std::memory_order_acquire);
    // `wait` covers only requests from earlier frames; one made in this frame is put back even
    // then.
    if (r.frame >= Time::frameCount || (!ready && !wait)) {
      s.requests.push_back(std::move(r));
      continue;
    }
    // With two requests for one path, the first builds the asset and the second finds it here,
    // leaving its own job's result unused.
    std::shared_ptr<Asset> asset = Cached(r.type, r.path);
    if (asset == nullptr && r.job != nullptr) {
      FileWorker::Instance().Wait(*r.job);
      if (r.job->ok) {
        AssetSource source{r.path, r.job->file, std::move(r.job->document),
                           std::move(r.job->bytes)};
        asset = Finish(r.type, r.path, source);
      } else {
        Debug::LogWarning("Resources: cannot load ", r.path, ": ", r.job->error);
      }
    }
    // The callback runs on failure too, with a null asset.
    if (r.done) r.done(asset);
  }
  s.running.clear();
}

bool Resources::IsLoaded(std::type_index type, const std::string& path) {
  return Cached(type, path) != nullptr;
}

void Resources::UnloadUnusedAssets() {
  auto& cache = S().cache;
  for (auto it = cache.begin(); it != cache.end();) {
    // A count of 1 is the cache's own share. An asset held only by another cached asset goes in
    // this pass if its holder was erased before it in key order; otherwise it stays until a later
    // call.
    it = it->second.use_count() == 1 ? cache.erase(it) : std::next(it);
  }
}

void Resources::UnloadAll() {
  // Assets still held elsewhere live on, but the next load of their path builds a second copy.
  S().cache.clear();
}

size_t Resources::pendingCount() {
  return S().requests.size();
}
