#pragma once
// A trigger piece that shows another material while anything is inside its volume (a lit
// plate under a thing, a glowing tray): counted per collider, so two pieces inside and one
// leaving keep the overlay.

#include <memory>

#include "level/IReset.h"
#include "platform/assets/AssetRef.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/Material.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class Renderer;

class OverlayMaterial : public Behaviour, public IReset {
 public:
  Ref<Renderer> rend;
  std::shared_ptr<Material> mat_init;
  AssetRef<Material> mat_overlay;
  int count = 0;

  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void Reset() override;

  static void Reflect(TypeInfo<OverlayMaterial>& t);

 private:
  void Show(const std::shared_ptr<Material>& material);
};
