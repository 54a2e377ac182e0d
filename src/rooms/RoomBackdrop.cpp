/*
 * Keeps a merged still copy of a room's enabled mesh renderers under this object. ShowRoom
 * compares the room's id, content object and renderer count with those last shown and returns if
 * they all match; otherwise it drops the old parts, has CopyOf write a recoloured mesh for each
 * drawable renderer, and lets StaticBatching::Combine merge them. KindOf supplies the materials
 * from kinds_, which is kept between rebuilds, so a new room reuses the materials of earlier ones
 * and renderers can share them.
 */
#include "rooms/RoomBackdrop.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Debug.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/StaticBatching.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "rooms/RoomMain.h"

namespace {

int VisibleRenderers(const GameObject& root) {
  int count = 0;
  for (const MeshRenderer* renderer : root.GetComponentsInChildren<MeshRenderer>())
    count += renderer->enabled ? 1 : 0;
  return count;
}

}  // namespace

void RoomBackdrop::Awake() {
  Instance = this;
}

void RoomBackdrop::ShowRoom(const RoomMain& room) {
  // A thing group shown or hidden changes the count of visible renderers.
  const int visible = VisibleRenderers(*room.gameObject());
  // shownRenderers_ starts at -1, which no count equals, so the first call always builds.
  if (room.id == shownRoom_ && room.obj_content.get() == shownContent_.get() &&
      visible == shownRenderers_)
    return;
  shownRoom_ = room.id;
  shownContent_ = room.obj_content;
  shownRenderers_ = visible;

  Transform* root = transform();
  // The loop ends only because DestroyImmediate removes the child at once; a deferred destroy
  // would leave childCount unchanged.
  while (root->childCount() > 0)
    Object::DestroyImmediate(root->GetChild(0)->gameObject());

  // Plain copies of the visible renderers, made in the slot's space and then moved into this
  // object's, feed the merge and go at once.
  GameObject* copies = GameObject::Create("Backdrop copies", room.transform());
  for (const MeshRenderer* source : room.gameObject()->GetComponentsInChildren<MeshRenderer>()) {
    if (source->enabled && source->drawMesh() != nullptr) CopyOf(*source, *copies->transform());
  }
  // Passing false keeps the local placement, so what was laid out in the room's space now sits the
  // same way in this object's space.
  copies->transform()->SetParent(root, false);
  // Combine needs the copies still in place, and they must go afterwards so that partCount counts
  // only merged parts.
  const int parts = StaticBatching::Combine(*gameObject());
  Object::DestroyImmediate(copies);
  if (parts == 0) Debug::LogWarning("RoomBackdrop: room ", room.id, " shows nothing to copy");
}

void RoomBackdrop::CopyOf(const MeshRenderer& source, Transform& holder) {
  const Transform& from = *source.transform();
  GameObject* copy = GameObject::Create(source.gameObject()->name, from.parent());
  copy->transform()->SetLocalPositionAndRotation(from.localPosition(), from.localRotation());
  copy->transform()->SetLocalScale(from.localScale());
  // Passing true keeps the world placement: the copy started under the source's own parent, so the
  // transforms between the room and the source are folded in.
  copy->transform()->SetParent(&holder, true);
  copy->isStatic = true;
  copy->SetLayer(gameObject()->layer());

  // Each submesh's material colour goes into its own copies of the vertices it uses (merged
  // meshes hold vertices no submesh of theirs draws), and the submeshes of one kind become one.
  const Mesh& mesh = *source.drawMesh();
  auto recoloured = std::make_shared<Mesh>();
  // submeshes[k] is drawn with kinds[k], so both lists start empty and grow together.
  recoloured->submeshes.clear();
  std::vector<AssetRef<Material>> kinds;
  std::vector<uint32_t> remap(mesh.vertices.size());
  for (size_t s = 0; s < mesh.submeshes.size() && s < source.sharedMaterials.size(); ++s) {
    const Material* material = source.sharedMaterials[s].get();
    if (material == nullptr) continue;
    const std::shared_ptr<Material> kind = KindOf(*material);
    size_t k = 0;
    while (k < kinds.size() && kinds[k].asset != kind)
      ++k;
    if (k == kinds.size()) {
      kinds.push_back({kind});
      recoloured->submeshes.emplace_back();
    }
    constexpr uint32_t kUnused = ~0u;
    // Reset for each submesh because the tint may differ: a vertex used by a red and a blue
    // submesh becomes two vertices, while repeated use within one submesh shares one.
    std::fill(remap.begin(), remap.end(), kUnused);
    const Color& tint = material->color;
    for (uint32_t index : mesh.submeshes[s]) {
      if (index >= mesh.vertices.size()) continue;
      if (remap[index] == kUnused) {
        remap[index] = static_cast<uint32_t>(recoloured->vertices.size());
        recoloured->vertices.push_back(mesh.vertices[index]);
        recoloured->normals.push_back(index < mesh.normals.size() ? mesh.normals[index]
                                                                  : Vector3(0, 1, 0));
        recoloured->uv.push_back(index < mesh.uv.size() ? mesh.uv[index] : Vector2(0));
        // A vertex without a colour counts as white, so the tint stands alone; a channel of 0.5
        // tinted by 0.5 gives 0.25.
        const Color c = index < mesh.colors.size() ? mesh.colors[index] : Color{1, 1, 1, 1};
        recoloured->colors.push_back({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
      }
      recoloured->submeshes[k].push_back(remap[index]);
    }
  }
  recoloured->RecalculateBounds();
  copy->AddComponent<MeshFilter>()->sharedMesh.asset = std::move(recoloured);
  auto* renderer = copy->AddComponent<MeshRenderer>();
  renderer->sharedMaterials = std::move(kinds);
  renderer->castShadows = castShadows;
  renderer->receiveShadows = source.receiveShadows;
}

// Colour is left out of both the comparison and the new material: CopyOf has already multiplied it
// into the vertices, so a red and a blue surface with the same shader, texture and queue share one
// material.
std::shared_ptr<Material> RoomBackdrop::KindOf(const Material& source) {
  for (const std::shared_ptr<Material>& kind : kinds_) {
    if (kind->shader == source.shader && kind->mainTexture == source.mainTexture &&
        kind->renderQueue == source.renderQueue)
      return kind;
  }
  auto kind = std::make_shared<Material>();
  kind->shader = source.shader;
  kind->mainTexture = source.mainTexture;
  kind->mainTextureScale = source.mainTextureScale;
  kind->mainTextureOffset = source.mainTextureOffset;
  kind->renderQueue = source.renderQueue;
  for (const auto& [name, value] : source.floats())
    kind->SetFloat(name, value);
  for (const std::string& keyword : source.keywords())
    kind->EnableKeyword(keyword);
  kinds_.push_back(kind);
  return kind;
}

int RoomBackdrop::partCount() const {
  return transform()->childCount();
}

void RoomBackdrop::Reflect(TypeInfo<RoomBackdrop>& t) {
  t.Field("castShadows", &RoomBackdrop::castShadows);
}

PT_REGISTER_COMPONENT(RoomBackdrop, Behaviour);
