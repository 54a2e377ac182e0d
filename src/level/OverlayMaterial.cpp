/*
 * Swaps the renderer's shared material while colliders are inside the trigger. Enter and exit keep
 * the count, and Reset drops it to zero and restores the first look.
 */
#include "level/OverlayMaterial.h"

#include "platform/render/Renderer.h"

PT_REGISTER_COMPONENT(OverlayMaterial, Behaviour);

void OverlayMaterial::Reflect(TypeInfo<OverlayMaterial>& t) {
  t.Field("mat_overlay", &OverlayMaterial::mat_overlay);
}

void OverlayMaterial::Awake() {
  rend = GetComponent<Renderer>();
  // Taken at Awake, before a trigger can swap it, so mat_init holds the original look.
  if (const Renderer* r = rend.get(); r != nullptr && !r->sharedMaterials.empty())
    mat_init = r->sharedMaterials.front().asset;
}

void OverlayMaterial::Show(const std::shared_ptr<Material>& material) {
  if (Renderer* r = rend.get()) r->SetSharedMaterial(material);
}

void OverlayMaterial::OnTriggerEnter(Collider&) {
  count += 1;
  Show(mat_overlay.asset);
}

void OverlayMaterial::OnTriggerExit(Collider&) {
  count -= 1;
  if (count <= 0) Show(mat_init);
}

void OverlayMaterial::Reset() {
  count = 0;
  Show(mat_init);
}
