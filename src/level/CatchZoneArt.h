#pragma once
// The look of one catch-zone arrangement, built from its own trigger boxes when it is first
// shown: along each catch range a glowing lip, a lit strip on the floor's front edge and a gold
// tray below it; along each lose range the same pieces dark, a gap. Art and rules cannot drift
// apart, since the triggers are the only place the ranges are written.
//   { "type": "CatchZoneArt", "mesh_lip": "Stage/lip", "mesh_strip": "Stage/edge_strip",
//     "mesh_tray": "Stage/tray", "mat_glow": "Stage/lip", "mat_tray": "Stage/tray",
//     "mat_dark": "Stage/gap" }

#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/base/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

template <typename T>
class TypeInfo;
class MeshRenderer;

class CatchZoneArt : public Behaviour {
 public:
  // Each mesh is one unit wide along x and stretched to its range.
  AssetRef<Mesh> mesh_lip;
  AssetRef<Mesh> mesh_strip;
  AssetRef<Mesh> mesh_tray;
  AssetRef<Material> mat_glow;  // lip and strip over a catch range
  AssetRef<Material> mat_tray;  // the tray under a catch range
  AssetRef<Material> mat_dark;  // every piece over a lose range
  // Where the pieces stand (their y and z); x and width come from the triggers.
  Vector2 lipAt{-0.7f, 58.4f};
  Vector2 stripAt{0.05f, 55.9f};
  Vector2 trayAt{-1.8f, 62.0f};
  // Left between neighbouring ranges so each slot reads on its own.
  float seam = 0.5f;

  // Filled at run time: the pieces, catch ones first for each range, in range order.
  std::vector<Ref<MeshRenderer>> pieces;

  void Awake() override;

  static void Reflect(TypeInfo<CatchZoneArt>& t);

 private:
  void AddPiece(const char* name, const AssetRef<Mesh>& mesh, const AssetRef<Material>& material,
                float centreX, float width, const Vector2& at);
};
