#pragma once
// The mesh a MeshRenderer on the same object draws.
//   { "type": "MeshFilter", "sharedMesh": "Props/armchair_seat" }

#include "platform/assets/AssetRef.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

class MeshFilter : public Component {
 public:
  AssetRef<Mesh> sharedMesh;

  static void Reflect(TypeInfo<MeshFilter>& t);
};
