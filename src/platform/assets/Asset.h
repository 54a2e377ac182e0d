#pragma once
// Base of every loaded asset (prefabs, later meshes, materials, textures, clips). Assets are
// shared: Resources keeps one copy per path until UnloadUnusedAssets.

#include <string>

class Asset {
 public:
  virtual ~Asset() = default;
  // The resource path it was loaded from ("Levels/room0/lvl3").
  const std::string& path() const { return path_; }

 private:
  friend class Resources;
  std::string path_;
};
