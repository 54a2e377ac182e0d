#pragma once
// A loaded prefab: a template hierarchy kept in a dormant scene of its own, where no callback
// ever runs. Instantiate clones it into the live scene.

#include <memory>

#include "platform/assets/Asset.h"
#include "platform/scene/Scene.h"

class Prefab final : public Asset {
 public:
  Prefab();
  GameObject* root() const { return root_; }
  Scene& templateScene() { return *scene_; }
  void SetRoot(GameObject* root) { root_ = root; }

 private:
  std::unique_ptr<Scene> scene_;
  GameObject* root_ = nullptr;
};
