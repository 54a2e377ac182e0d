#pragma once
// A mirror for a flat surface such as the machine's glossy floor. At quality 0 the scene is
// drawn mirrored about the object's plane (its position and up axis) into a render texture
// each frame, seen from the main camera, and this object's renderers blend it in screen space
// by `reflectionStrength`. At quality 1 nothing is drawn and the floor shows its own colour.
//   { "type": "PlanarReflection", "reflectLayers": -1, "resolutionScale": 0.5,
//     "reflectionStrength": 0.35 }

#include <memory>
#include <span>

#include "platform/reflect/TypeRegistry.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/Behaviour.h"

class PlanarReflection : public Behaviour {
 public:
  // Layers that show in the mirror.
  int reflectLayers = ~0;
  // Of the screen's size.
  float resolutionScale = 0.5f;
  float reflectionStrength = 0.35f;
  // The mirror leaves out what lies below the plane raised by this much, so things standing
  // on the floor show no seam where they touch it.
  float clipPlaneOffset = 0.05f;

  // Makes (or frees, at quality 1) the reflection texture for the current screen and quality.
  // Called after a level or room loads, and after a quality change.
  void Prepare();
  // The mirrored view of the last frame, or null when reflections are off.
  RenderTexture* texture() const { return texture_.get(); }
  // World-space plane (normal, distance): points p with dot(normal, p) + distance > 0 are
  // in front.
  Vector4 plane() const;

  static std::span<PlanarReflection* const> allEnabled();

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeInfo<PlanarReflection>& t);

 private:
  std::shared_ptr<RenderTexture> texture_;
};
