/*
 * Keeps a render texture sized for a planar reflection and lists the components that are currently
 * enabled. Prepare creates, resizes or drops the texture according to the quality settings, while
 * OnEnable and OnDisable maintain the shared list that allEnabled exposes.
 */
#include "platform/render/PlanarReflection.h"

#include <algorithm>
#include <vector>

#include "platform/base/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/QualitySettings.h"
#include "platform/scene/GameObject.h"

PT_REGISTER_COMPONENT(PlanarReflection, Behaviour);

namespace {
std::vector<PlanarReflection*>& Enabled() {
  // Allocated once and never freed, so the list is still usable by components disabled during
  // static destruction.
  static std::vector<PlanarReflection*>& list = *new std::vector<PlanarReflection*>();
  return list;
}
}  // namespace

void PlanarReflection::Reflect(TypeInfo<PlanarReflection>& t) {
  t.Field("reflectLayers", &PlanarReflection::reflectLayers)
      .Field("resolutionScale", &PlanarReflection::resolutionScale)
      .Field("reflectionStrength", &PlanarReflection::reflectionStrength)
      .Field("clipPlaneOffset", &PlanarReflection::clipPlaneOffset)
      .Method("Prepare", &PlanarReflection::Prepare);
}

void PlanarReflection::Prepare() {
  if (!QualitySettings::planarReflectionsEnabled()) {
    texture_.reset();
    return;
  }
  // The texture matches the main camera's view, which the floor samples in screen space.
  const Camera* camera = Camera::main();
  const Rect pixels = camera != nullptr ? camera->pixelRect()
                                        : Rect{0, 0, static_cast<float>(Screen::width),
                                               static_cast<float>(Screen::height)};
  const float scale = std::clamp(resolutionScale, 0.05f, 1.0f);
  // Very small views still get one pixel per side; a width of 1920 at scale 0.5 gives 960.
  const int w = std::max(1, static_cast<int>(pixels.width * scale));
  const int h = std::max(1, static_cast<int>(pixels.height * scale));
  if (texture_ == nullptr) {
    texture_ = std::make_shared<RenderTexture>(w, h);
  } else {
    texture_->SetSize(w, h);
  }
}

// The dot product of this with (point, 1) is the signed distance: facing up at height 2 gives (0,
// 1, 0, -2), so a point at height 5 yields 3.
Vector4 PlanarReflection::plane() const {
  const Vector3 normal = transform()->up();
  return {normal, -glm::dot(normal, transform()->position())};
}

// The span views the live list, so enabling or disabling a component while iterating can
// invalidate it.
std::span<PlanarReflection* const> PlanarReflection::allEnabled() {
  return Enabled();
}

void PlanarReflection::OnEnable() {
  Enabled().push_back(this);
}

void PlanarReflection::OnDisable() {
  std::erase(Enabled(), this);
}
