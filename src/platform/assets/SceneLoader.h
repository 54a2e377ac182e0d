#pragma once
// Builds objects from scene and prefab documents (JSON with comments):
//
//   { "objects": [
//     { "name": "GameLevel", "transform": { "position": [0, 0, 0], "rotation": [0, 135, 0] },
//       "components": [ { "type": "GameLevel", "maxPutOffset": 23.5,
//                         "coinInstanceTransform": { "ref": "Stage/Hand" } } ],
//       "children": [ { "prefab": "Stage/pusher", "transform": { "position": [0, 0, 0] } } ] } ] }
//
// Loading is strict: an unknown key, type, field or reference, or a value of the wrong kind,
// is a warning naming the file and the JSON path, and the rest of the file still loads.
// References name objects by path from the file's top level and are resolved after the whole
// file is built.

#include <memory>
#include <string>
#include <vector>

#include "platform/reflect/DataValue.h"

class GameObject;
class Prefab;
class Scene;
class Transform;
struct AssetSource;

class SceneLoader {
 public:
  struct Result {
    std::vector<GameObject*> objects;  // top level, in file order
    int warnings = 0;
    bool ok = false;  // the document had the right shape
  };

  // Builds the document's top-level objects into `scene` under `parent`. Callbacks of a live
  // scene run when the build is complete, in hierarchy order.
  static Result Build(DataView document, const std::string& file, Scene& scene,
                      Transform* parent = nullptr);
  // Loader for prefab resources: exactly one top-level object.
  static std::shared_ptr<Prefab> BuildPrefab(const AssetSource& source);
};
