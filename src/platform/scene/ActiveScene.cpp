/*
 * Keeps the active scene in a function-local static, built on first use; Replace clears the old
 * scene while Get still returns it, then swaps.
 */
#include "platform/scene/ActiveScene.h"

#include <memory>

#include "platform/scene/Scene.h"

namespace {

std::unique_ptr<Scene>& Current() {
  static std::unique_ptr<Scene> scene = std::make_unique<Scene>("empty", true);
  return scene;
}

}  // namespace

Scene* ActiveScene::Get() {
  return Current().get();
}

Scene& ActiveScene::Replace(const std::string& name) {
  std::unique_ptr<Scene>& current = Current();
  current->Clear();
  current = std::make_unique<Scene>(name, true);
  return *current;
}
