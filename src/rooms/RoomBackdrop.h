#pragma once
// The room seen behind the machine in a level. The room slots stand far above the stage, where
// only the menu camera looks, so this object shows a copy of what the current slot shows (its
// dressed base room, the decoration and the thing groups already won), placed, turned and
// scaled by this object's transform. The copy has no colliders, no mirror and no components
// beyond its renderers, and it is rebuilt only when the slot's look has changed.
//
// A level already spends most of the draw budget, so the copy costs one draw per kind of
// surface (lit, unlit, transparent, glow, …): each material's colour goes into the vertex
// colours and the surfaces of a kind share one material, whose other values are those of the
// first material of that kind it copied (for lit surfaces, the first room's edge).

#include <memory>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

template <typename T>
class TypeInfo;
class Material;
class MeshRenderer;
class RoomMain;

class RoomBackdrop : public Behaviour {
 public:
  static inline Ref<RoomBackdrop> Instance;

  // The copy's shadows: off by default, since it stands mostly beyond the sun's shadow map.
  bool castShadows = false;

  void Awake() override;
  // Shows what `room` shows now: its visible mesh renderers in the room's own space under
  // this object.
  void ShowRoom(const RoomMain& room);
  // The merged meshes shown (0 before any room).
  int partCount() const;

  static void Reflect(TypeInfo<RoomBackdrop>& t);

 private:
  // A static copy of `source` under `holder`, in the same place, recoloured for the merge.
  void CopyOf(const MeshRenderer& source, Transform& holder);
  // The shared material for surfaces drawn like `source`, made on first use.
  std::shared_ptr<Material> KindOf(const Material& source);

  std::vector<std::shared_ptr<Material>> kinds_;
  int shownRoom_ = -1;
  Ref<GameObject> shownContent_;
  int shownRenderers_ = -1;
};
