#pragma once
// A view into the scene: projection, viewport and the conversions between screen, viewport
// and world space that touch controls and the camera rig use. The renderer reads the same
// state to draw: worldToCameraMatrix(), projectionMatrix(), clearFlags, backgroundColor,
// cullingMask, rect and depth (cameras draw in ascending depth).
//
// Camera space is left-handed like the world: the camera looks along its own +Z, +X is
// screen right, +Y screen up. The camera's scale is ignored. projectionMatrix() maps camera
// space to GL clip space (w = view distance, depth -1 at the near plane, +1 at the far one).
//
// Spaces of the conversions:
// - screen: pixels from the bottom-left of the screen (Screen::width/height), y up;
// - viewport: the camera's rect normalised, (0, 0) bottom-left, (1, 1) top-right;
// - in both, z is the distance from the camera along its view direction, in world units.
//
//   { "type": "Camera", "fieldOfView": 40, "clearFlags": "SolidColor",
//     "backgroundColor": "#102040", "rect": [0, 0, 1, 1], "depth": -1 }

#include <memory>
#include <vector>

#include "platform/base/Ray.h"
#include "platform/base/Rect.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/Behaviour.h"

class Camera : public Behaviour {
 public:
  enum class ClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

  // Vertical, in degrees.
  float fieldOfView = 60.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  // Half the view's height in world units, when orthographic.
  float orthographicSize = 5.0f;
  float depth = 0.0f;
  // Bit n set: objects on layer n are drawn.
  int cullingMask = ~0;
  ClearFlags clearFlags = ClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 0.0f};
  // The part of the screen (or of the target texture) drawn to, normalised.
  Rect rect{0.0f, 0.0f, 1.0f, 1.0f};
  // Draw into this texture instead of the screen; null: the screen.
  std::shared_ptr<RenderTexture> targetTexture;

  // Width over height: the viewport's in pixels unless SetAspect fixed it.
  float aspect() const;
  void SetAspect(float value);
  // Follow the viewport's shape again.
  void ResetAspect() { aspect_ = 0.0f; }

  // `rect` in pixels of the screen, or of the target texture when there is one.
  Rect pixelRect() const;

  // The enabled camera with the lowest depth (the first enabled of equal ones); null if none.
  // A scene's main view is thus the camera placed below any overlay cameras.
  static Camera* main();
  static int allCamerasCount();
  // Enabled cameras in drawing order (ascending depth, ties in the order they were enabled).
  // `out` is cleared first.
  static void GetAllCameras(std::vector<Camera*>& out);

  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 cameraToWorldMatrix() const;
  Matrix4x4 projectionMatrix() const;

  // From the near plane through the point, in world space; z of the point is ignored.
  Ray ScreenPointToRay(const Vector3& screenPos) const;
  Ray ViewportPointToRay(const Vector3& viewportPos) const;
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ScreenToWorldPoint(const Vector3& screenPos) const;
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewportPos) const;
  Vector3 ScreenToViewportPoint(const Vector3& screenPos) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewportPos) const;

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeInfo<Camera>& t);

 private:
  // The point at viewport (x, y) and view distance z, in camera space.
  Vector3 ViewportToCamera(const Vector3& viewportPos) const;

  // 0: follow the viewport.
  float aspect_ = 0.0f;
};
