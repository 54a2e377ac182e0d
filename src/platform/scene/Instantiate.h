#pragma once
// Cloning of object hierarchies, shared by Object::Instantiate and the scene loader (which
// clones nested prefab instances inside its own batch).

class GameObject;
class Scene;
class Transform;

// Clones `original` and its descendants into `scene` under `parent`, keeping local placement,
// without running callbacks (the caller's batch does). Components whose type cannot be
// created are skipped with a warning.
GameObject* CloneHierarchy(const GameObject& original, Scene& scene, Transform* parent);
