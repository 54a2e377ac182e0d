#include "rooms/RoomBackdrop.h"

#include <string>

#include "platform/app/Debug.h"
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

// The renderer's mesh with each submesh's material colour multiplied into its vertex colours.
std::shared_ptr<Mesh> Tinted(const Mesh& mesh, const MeshRenderer& renderer) {
  auto tinted = std::make_shared<Mesh>(mesh);
  tinted->colors.resize(tinted->vertices.size(), Color{1, 1, 1, 1});
  for (size_t s = 0; s < tinted->submeshes.size() && s < renderer.sharedMaterials.size(); ++s) {
    const Material* material = renderer.sharedMaterials[s].get();
    if (material == nullptr) continue;
    const Color& tint = material->color;
    for (uint32_t index : tinted->submeshes[s]) {
      if (index >= tinted->colors.size()) continue;
      const Color base = index < mesh.colors.size() ? mesh.colors[index] : Color{1, 1, 1, 1};
      tinted->colors[index] = {base.r * tint.r, base.g * tint.g, base.b * tint.b, base.a * tint.a};
    }
  }
  return tinted;
}

}  // namespace

void RoomBackdrop::Awake() {
  Instance = this;
}

void RoomBackdrop::ShowRoom(const RoomMain& room) {
  // A thing group shown or hidden changes the count of visible renderers.
  const int visible = VisibleRenderers(*room.gameObject());
  if (room.id == shownRoom_ && room.obj_content.get() == shownContent_.get() &&
      visible == shownRenderers_)
    return;
  shownRoom_ = room.id;
  shownContent_ = room.obj_content;
  shownRenderers_ = visible;

  Transform* root = transform();
  while (root->childCount() > 0)
    Object::DestroyImmediate(root->GetChild(0)->gameObject());

  // A throwaway clone in this object's space supplies the meshes to merge; it goes at once,
  // before any frame could draw it or run its components.
  GameObject* copy = Object::Instantiate(room.gameObject(), root);
  copy->transform()->SetLocalPositionAndRotation({0, 0, 0}, Quaternion(1, 0, 0, 0));
  copy->transform()->SetLocalScale({1, 1, 1});
  for (Transform* part : copy->GetComponentsInChildren<Transform>(true)) {
    part->gameObject()->isStatic = true;
    part->gameObject()->SetLayer(gameObject()->layer());
  }
  for (MeshRenderer* renderer : copy->GetComponentsInChildren<MeshRenderer>()) {
    auto* filter = renderer->gameObject()->GetComponent<MeshFilter>();
    if (!renderer->enabled || filter == nullptr || filter->sharedMesh.asset == nullptr) continue;
    filter->sharedMesh.asset = Tinted(*filter->sharedMesh.asset, *renderer);
    for (AssetRef<Material>& material : renderer->sharedMaterials) {
      if (material.asset != nullptr) material.asset = KindOf(*material.asset);
    }
    renderer->castShadows = castShadows;
  }
  const int parts = StaticBatching::Combine(*gameObject());
  Object::DestroyImmediate(copy);
  if (parts == 0) Debug::LogWarning("RoomBackdrop: room ", room.id, " shows nothing to copy");
}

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
