/*
 * Replaces the active scene with one built from a file or from text. LoadScene reads and builds at
 * once, while LoadSceneAsync submits a file job and leaves it in a single pending slot that
 * ProcessPendingLoad empties on a later frame. Both end in Replace, which swaps the scene, builds
 * the document into it and then calls sceneLoaded. Build indices refer to the build list, which
 * must be set before a scene can be loaded by index.
 */
#include "platform/assets/SceneManager.h"

#include "platform/assets/FileWorker.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/base/Debug.h"
#include "platform/scene/ActiveScene.h"
#include "platform/scene/PlayerLoop.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Time.h"

namespace {

// `frame` is the frame of the request and a null `job` means nothing is pending. There is one
// slot, so a newer request takes the place of an older one that has not yet taken effect.
struct PendingLoad {
  int buildIndex = -1;
  int frame = 0;
  std::shared_ptr<FileJob> job;
};

struct State {
  std::vector<std::string> buildList;
  PendingLoad pending;
};

// A function-local static is created on first use, so it does not depend on the order in which
// globals are initialised.
State& S() {
  static State state;
  return state;
}

// Indexes the list unchecked; callers pass the index through ValidIndex first.
std::string SceneFile(int buildIndex) {
  return Resources::assetDirectory() + "/" + S().buildList[static_cast<size_t>(buildIndex)];
}

// Cuts the folder and everything from the first dot: "scenes/level1.scene.json" gives "level1".
std::string SceneName(const std::string& file) {
  const size_t slash = file.find_last_of('/');
  std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  const size_t dot = name.find('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

bool ValidIndex(int buildIndex) {
  if (buildIndex >= 0 && buildIndex < static_cast<int>(S().buildList.size())) return true;
  Debug::LogError("SceneManager: no scene with build index ", buildIndex, " (the build has ",
                  S().buildList.size(), ")");
  return false;
}

// buildIndex is set before Build so that components waking at its end already see it. The view
// must stay valid throughout, so callers keep the owning document alive until this returns.
void Replace(DataView document, const std::string& file, const std::string& name, int buildIndex) {
  Scene& scene = ActiveScene::Replace(name);
  scene.buildIndex = buildIndex;
  SceneLoader::Build(document, file, scene);
  if (SceneManager::sceneLoaded) SceneManager::sceneLoaded(scene);
}

// Finished resource loads and a pending scene load take effect in their place of the frame.
class LoadSystem final : public EngineSystem {
 public:
  // The global below registers itself during static initialisation, so PlayerLoop must accept
  // systems that early.
  LoadSystem() { PlayerLoop::AddSystem(this); }
  void FinishLoads() override {
    // Resource callbacks run before the scene swap. A scene load requested by one of them carries
    // the current frame number and so waits for the next frame.
    Resources::ProcessCompletions(PlayerLoop::deterministicLoads);
    SceneManager::ProcessPendingLoad(PlayerLoop::deterministicLoads);
  }
};

LoadSystem g_loadSystem;

}  // namespace

Scene* SceneManager::GetActiveScene() {
  return ActiveScene::Get();
}

bool SceneManager::LoadBuildList() {
  const std::string file = Resources::assetDirectory() + "/scenes/build.json";
  std::string text, error;
  DataDocument parsed;
  if (!ReadWholeFile(file, text, error) || !ParseJsonText(text, parsed, error)) {
    Debug::LogWarning("SceneManager: cannot read the build list: ", error);
    return false;
  }
  const DataView list = parsed.view().Member("scenes");
  if (!list.IsArray()) {
    Debug::LogWarning(file, ": expected { \"scenes\": [ \"scenes/name.scene.json\", ... ] }");
    return false;
  }
  // Entries are gathered in a local list, so one bad entry leaves the previous build list as it
  // was.
  std::vector<std::string> scenes;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i].IsString()) {
      Debug::LogWarning(file, ": every entry of \"scenes\" is a path");
      return false;
    }
    scenes.push_back(list[i].String());
  }
  SetBuildList(std::move(scenes));
  return true;
}

void SceneManager::SetBuildList(std::vector<std::string> scenePaths) {
  S().buildList = std::move(scenePaths);
}

int SceneManager::sceneCountInBuildSettings() {
  return static_cast<int>(S().buildList.size());
}

void SceneManager::LoadSceneAsync(int buildIndex) {
  if (!ValidIndex(buildIndex)) return;
  PendingLoad& p = S().pending;
  p.buildIndex = buildIndex;
  p.frame = Time::frameCount;
  p.job = std::make_shared<FileJob>();
  // The file name is fixed at the time of the request; changing the build list afterwards does not
  // redirect this load.
  p.job->file = SceneFile(buildIndex);
  p.job->parseJson = true;
  FileWorker::Instance().Submit(p.job);
}

bool SceneManager::loadPending() {
  return S().pending.job != nullptr;
}

// Reads on the calling thread and leaves the pending slot alone, so an asynchronous load requested
// earlier still takes effect later.
bool SceneManager::LoadScene(int buildIndex) {
  if (!ValidIndex(buildIndex)) return false;
  FileJob job;
  job.file = SceneFile(buildIndex);
  job.parseJson = true;
  RunFileJob(job);
  if (!job.ok) {
    Debug::LogError("SceneManager: cannot load scene ", buildIndex, ": ", job.error);
    return false;
  }
  Replace(job.document.view(), job.file, SceneName(job.file), buildIndex);
  return true;
}

bool SceneManager::LoadSceneFromText(const std::string& text, const std::string& name) {
  DataDocument doc;
  std::string error;
  if (!ParseJsonText(text, doc, error)) {
    Debug::LogError("SceneManager: scene ", name, ": ", error);
    return false;
  }
  // The name also stands in for the file in warnings, and -1 marks a scene that has no place in
  // the build list.
  Replace(doc.view(), name, name, -1);
  return true;
}

void SceneManager::ProcessPendingLoad(bool wait) {
  PendingLoad& p = S().pending;
  // A load requested in frame 10 is left alone for the rest of frame 10 and can finish from frame
  // 11 on.
  if (p.job == nullptr || p.frame >= Time::frameCount) return;
  // The acquire order matters because ok, error and document are read below without a lock.
  if (!p.job->done.load(std::memory_order_acquire)) {
    if (!wait) return;
    FileWorker::Instance().Wait(*p.job);
  }
  // The slot is emptied before the scene is built, so code that runs during Replace can request
  // another load without having it wiped out here. The local pointer keeps the document alive
  // meanwhile.
  std::shared_ptr<FileJob> job = std::move(p.job);
  p.job = nullptr;
  if (!job->ok) {
    Debug::LogError("SceneManager: cannot load scene ", p.buildIndex, ": ", job->error);
    return;
  }
  Replace(job->document.view(), job->file, SceneName(job->file), p.buildIndex);
}

void SceneManager::Shutdown() {
  // Dropping the pending load first keeps it from replacing the empty scene later.
  S().pending = {};
  ActiveScene::Replace("empty");
}
