// Every file the game ships under assets/ loads without a single warning.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <typeindex>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/assets/FileWorker.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/assets/SceneManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/base/Debug.h"
#include "platform/locale/Localization.h"
#include "platform/physics/PhysicsMaterial.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"
#include "platform/scene/Scene.h"

namespace fs = std::filesystem;

namespace {

bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// "resources/UI/screen.prefab.json" → "UI/screen".
std::string ResourcePath(const std::string& rel, const std::string& ending) {
  // 10 is the length of "resources/", so the path must begin with it and end with the ending. The
  // example has 31 characters, and 31 - 10 - 12 leaves the 9 of "UI/screen".
  return rel.substr(10, rel.size() - 10 - ending.size());
}

// Every kind of resource file by its ending.
struct Kind {
  const char* ending;
  std::type_index type;
};
// The first match wins, but the leading dots keep the endings apart: ".physicmat.json" does not
// end with ".mat.json".
const Kind kKinds[] = {
    {".prefab.json", typeid(Prefab)},
    {".anim.json", typeid(AnimationClip)},
    {".controller.json", typeid(AnimatorController)},
    {".physicmat.json", typeid(PhysicsMaterial)},
    {".mesh.json", typeid(Mesh)},
    {".tex.json", typeid(Texture)},
    {".cube.json", typeid(Cubemap)},
    {".mat.json", typeid(Material)},
    {".sound.json", typeid(AudioClip)},
};

TEST(AllAssets, LoadWithoutWarnings) {
  const std::string root = PT_ASSET_DIR;
  Resources::SetAssetDirectory(root);
  // Must exist before the first load, since the closing check reads what it gathered.
  LogCapture log;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string file = entry.path().string();
    const std::string rel = fs::relative(entry.path(), root).generic_string();
    // Searching backwards from position 0 finds the prefix only at the very start.
    const bool resource = rel.rfind("resources/", 0) == 0;
    const auto kind = std::find_if(std::begin(kKinds), std::end(kKinds),
                                   [&](const Kind& k) { return EndsWith(file, k.ending); });
    // A file with a known ending outside resources/, or an unknown one inside, falls through to
    // the scene and plain JSON checks.
    if (resource && kind != std::end(kKinds)) {
      EXPECT_NE(Resources::Load(kind->type, ResourcePath(rel, kind->ending)), nullptr) << rel;
    } else if (EndsWith(file, ".scene.json")) {
      std::string text, error;
      DataDocument doc;
      // A scene that cannot be read ends the whole test, as there is nothing to build; a bad plain
      // JSON file below only marks it failed and the walk goes on.
      ASSERT_TRUE(ReadWholeFile(file, text, error) && ParseJsonText(text, doc, error)) << error;
      Scene check("check", false);  // dormant: validate without running the game
      EXPECT_TRUE(SceneLoader::Build(doc.view(), file, check).ok) << rel;
    } else if (EndsWith(file, ".json")) {
      std::string text, error;
      DataDocument doc;
      EXPECT_TRUE(ReadWholeFile(file, text, error) && ParseJsonText(text, doc, error)) << error;
    }
    ++files;
  }
  EXPECT_TRUE(Localization::LoadFile(root + "/localization/terms.csv"));
  EXPECT_TRUE(SceneManager::LoadBuildList());
  EXPECT_GE(SceneManager::sceneCountInBuildSettings(), 2);
  // Shows that the walk itself met files, not just that nothing failed in it.
  EXPECT_GT(files, 0);
  // Read last, so it also covers the terms file and the build list.
  EXPECT_EQ(log.Problems(), "");
  Resources::UnloadAll();
}

}  // namespace
