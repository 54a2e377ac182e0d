/*
 * Supplies the defaults that drawable components inherit and keeps the list of enabled renderers.
 * OnEnable appends and OnDisable removes, so the list follows enabling order.
 */
#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace {
std::vector<Renderer*>& Enabled() {
  static std::vector<Renderer*>& list = *new std::vector<Renderer*>();
  return list;
}
}  // namespace

PT_REGISTER_COMPONENT(Renderer, Behaviour);

void Renderer::Reflect(TypeInfo<Renderer>& t) {
  t.Field("sharedMaterials", &Renderer::sharedMaterials)
      .Field("castShadows", &Renderer::castShadows)
      .Field("receiveShadows", &Renderer::receiveShadows);
}

Material* Renderer::sharedMaterial() const {
  return sharedMaterials.empty() ? nullptr : sharedMaterials.front().get();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  // An empty slot is added first, because front() on an empty vector is undefined.
  if (sharedMaterials.empty()) sharedMaterials.emplace_back();
  sharedMaterials.front().asset = std::move(material);
}

Matrix4x4 Renderer::drawMatrix() const {
  return transform()->localToWorldMatrix();
}

Bounds Renderer::bounds() const {
  // With no geometry known here, the box is a point with zero extents.
  return Bounds{transform()->position(), Vector3(0)};
}

std::span<Renderer* const> Renderer::allEnabled() {
  return Enabled();
}

void Renderer::OnEnable() {
  Enabled().push_back(this);
}

void Renderer::OnDisable() {
  auto& list = Enabled();
  // remove keeps the remaining renderers in order, which a swap with the last would not.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}
