#pragma once
// A fresh engine over an assets folder of the test's own: write resource files, load them.

#include <string>

#include "platform/assets/Resources.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

class AssetDirTest : public EngineFixture {
 protected:
  AssetDirTest() { Resources::SetAssetDirectory(dir.str()); }
  // `file` under resources/, e.g. "Props/lamp.mesh.json".
  void Resource(const std::string& file, const std::string& text) {
    dir.Write("resources/" + file, text);
  }

  TempDir dir;
};

// One file that should load with a warning (or fail to load).
struct BadFileCase {
  const char* name;
  const char* json;
  const char* warning;  // part of the expected warning, after the file name
  bool loads;
};
