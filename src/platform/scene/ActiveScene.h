#pragma once
// The scene the game plays: new objects are made in it and the frame loop runs it. Loading a
// scene (SceneManager, in the asset layer) replaces it; before any load it is an empty scene.

#include <string>

class Scene;

class ActiveScene {
 public:
  // Never null.
  static Scene* Get();
  // Destroys every object of the current scene (their OnDestroy still sees it as active),
  // then makes a new empty scene of that name active and returns it.
  static Scene& Replace(const std::string& name);
};
