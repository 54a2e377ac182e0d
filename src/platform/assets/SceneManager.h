#pragma once
// Scenes by build index. `assets/scenes/build.json` lists the scene files in build order;
// LoadSceneAsync replaces the current scene on a later frame: every object of the old one is
// destroyed (their Refs go null) and the new one is built and woken. The scene itself is
// ActiveScene's; this is how scenes come from files.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Scene;

class SceneManager {
 public:
  // Never null: before any load an empty scene is active.
  static Scene* GetActiveScene();

  // Reads the build list from `<assets>/scenes/build.json`; false (with a warning) on failure.
  static bool LoadBuildList();
  static void SetBuildList(std::vector<std::string> scenePaths);
  static int sceneCountInBuildSettings();

  static void LoadSceneAsync(int buildIndex);
  // Loads at once (start-up and tests). False when the index or the file is bad; the current
  // scene is then kept.
  static bool LoadScene(int buildIndex);
  // Builds a scene from a document in memory (tests, tools).
  static bool LoadSceneFromText(const std::string& text, const std::string& name);
  static bool loadPending();

  // Finishes a pending asynchronous load once its file has been read (the frame loop calls it).
  static void ProcessPendingLoad(bool wait);
  // Destroys the active scene and leaves an empty one.
  static void Shutdown();

  // Called after a scene has been built and woken.
  static inline std::function<void(Scene&)> sceneLoaded;
};
