/*
 * Builds, once in Awake, a row of stretched meshes over the ranges that CatchSpansOf reads from
 * the triggers below this object. Each range goes through AddPiece for its lip, strip and tray,
 * and the isCatch flag picks the names and materials.
 */
#include "level/CatchZoneArt.h"

#include <algorithm>

#include "level/CatchSpans.h"
#include "platform/base/Debug.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

void CatchZoneArt::Awake() {
  const std::vector<CatchSpan> spans = CatchSpansOf(*gameObject());
  if (spans.empty()) {
    Debug::LogWarning("CatchZoneArt: no catch or lose triggers under ", gameObject()->name);
    return;
  }
  for (const CatchSpan& span : spans) {
    // The centre stays put, so the seam comes off half at each end: with seam 0.5, a range from 2
    // to 6 gets a piece 3.5 wide, from 2.25 to 5.75. The floor of 0.1 keeps the width positive
    // when a range is narrower than the seam.
    const float width = std::max(0.1f, span.width() - seam);
    const AssetRef<Material>& edge = span.isCatch ? mat_glow : mat_dark;
    AddPiece(span.isCatch ? "SlotLip" : "GapLip", mesh_lip, edge, span.centre(), width, lipAt);
    AddPiece(span.isCatch ? "SlotStrip" : "GapStrip", mesh_strip, edge, span.centre(), width,
             stripAt);
    AddPiece(span.isCatch ? "SlotTray" : "GapHole", mesh_tray, span.isCatch ? mat_tray : mat_dark,
             span.centre(), width, trayAt);
  }
}

void CatchZoneArt::AddPiece(const char* name, const AssetRef<Mesh>& mesh,
                            const AssetRef<Material>& material, float centreX, float width,
                            const Vector2& at) {
  // An unset mesh or material leaves out just that piece, so pieces can hold fewer than three
  // entries per range.
  if (!mesh || !material) return;
  GameObject* piece = GameObject::Create(name, transform());
  piece->SetLayer(gameObject()->layer());
  Transform* t = piece->transform();
  // The vector holds the height in its x and the depth in its y.
  t->SetPosition(Vector3(centreX, at.x, at.y));
  t->SetLocalScale(Vector3(width, 1, 1));
  piece->AddComponent<MeshFilter>()->sharedMesh = mesh;
  auto* renderer = piece->AddComponent<MeshRenderer>();
  renderer->SetSharedMaterial(material.asset);
  renderer->castShadows = false;
  pieces.push_back(renderer);
}

void CatchZoneArt::Reflect(TypeInfo<CatchZoneArt>& t) {
  t.Field("mesh_lip", &CatchZoneArt::mesh_lip)
      .Field("mesh_strip", &CatchZoneArt::mesh_strip)
      .Field("mesh_tray", &CatchZoneArt::mesh_tray)
      .Field("mat_glow", &CatchZoneArt::mat_glow)
      .Field("mat_tray", &CatchZoneArt::mat_tray)
      .Field("mat_dark", &CatchZoneArt::mat_dark)
      .Field("lipAt", &CatchZoneArt::lipAt)
      .Field("stripAt", &CatchZoneArt::stripAt)
      .Field("trayAt", &CatchZoneArt::trayAt)
      .Field("seam", &CatchZoneArt::seam);
}

PT_REGISTER_COMPONENT(CatchZoneArt, Behaviour);
