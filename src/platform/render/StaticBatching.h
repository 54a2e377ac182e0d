#pragma once
// Merges static meshes for cheaper drawing: the enabled mesh renderers under a root whose
// objects are static are grouped by material, layer and shadow flags; each group becomes one
// mesh on a new child of the root ("Combined Mesh (<material>)"), and the originals' renderers
// are switched off. Their colliders and transforms stay as they were.

class GameObject;

class StaticBatching {
 public:
  // Returns how many combined meshes were made (0 when fewer than two renderers qualify).
  static int Combine(GameObject& root);
};
