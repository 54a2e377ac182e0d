/*
 * Describes a view and converts points between screen, viewport and world space. Screen
 * conversions go through viewport space, and from there through camera space, using the projection
 * settings and the viewport's pixel size. Separately, enabling and disabling maintain a shared
 * list of cameras, from which the main camera and the drawing order are worked out on each call.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/base/Debug.h"
#include "platform/base/Screen.h"
#include "platform/scene/GameObject.h"

PT_REGISTER_COMPONENT(Camera, Behaviour);

// Lets data name a clear flag; the enum reader would otherwise accept only the integers.
[[maybe_unused]] static const bool kClearFlagNames = [] {
  TypeRegistry::RegisterEnum<Camera::ClearFlags>(
      {{"Skybox", 1}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4}});
  return true;
}();

namespace {

// Enabled cameras in the order they were enabled.
std::vector<Ref<Camera>>& Enabled() {
  static std::vector<Ref<Camera>> cameras;
  return cameras;
}

// Keeps conversions finite for an empty viewport or a point in the camera's plane.
float NonZero(float value) {
  constexpr float kTiny = 1e-6f;
  // Keeps the sign, so a tiny negative divisor does not flip the result: -1e-9 becomes -1e-6, and
  // 0 becomes +1e-6.
  return std::abs(value) < kTiny ? (value < 0 ? -kTiny : kTiny) : value;
}

}  // namespace

void Camera::Reflect(TypeInfo<Camera>& t) {
  t.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("aspect", &Camera::aspect_)
      .Field("depth", &Camera::depth)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("rect", &Camera::rect);
}

float Camera::aspect() const {
  // A fixed aspect wins. Otherwise a full rect on a 1920x1080 screen gives 1.78, and one of half
  // that width 0.89. An empty viewport counts as square, which keeps the projection finite.
  if (aspect_ > 0.0f) return aspect_;
  const Rect pixels = pixelRect();
  if (pixels.width <= 0.0f || pixels.height <= 0.0f) return 1.0f;
  return pixels.width / pixels.height;
}

void Camera::SetAspect(float value) {
  // Written as a negation so that NaN, which fails every comparison, is rejected too.
  if (!(value > 0.0f) || !std::isfinite(value)) {
    Debug::LogWarning("Camera ", gameObject()->name, ": aspect ", value,
                      " is not a positive number; kept ", aspect());
    return;
  }
  aspect_ = value;
}

Rect Camera::pixelRect() const {
  const auto w = static_cast<float>(targetTexture ? targetTexture->width : Screen::width);
  const auto h = static_cast<float>(targetTexture ? targetTexture->height : Screen::height);
  // A rect of (0.5, 0, 0.5, 1) on a 1920x1080 target gives (960, 0, 960, 1080).
  return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

void Camera::OnEnable() {
  Enabled().push_back(this);
}

void Camera::OnDisable() {
  auto& list = Enabled();
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == this) {
      // Erasing keeps the others in order, which decides ties in depth. The iterator is invalid
      // afterwards, hence the return.
      list.erase(it);
      return;
    }
  }
}

Camera* Camera::main() {
  Camera* best = nullptr;
  for (const Ref<Camera>& ref : Enabled()) {
    Camera* c = ref.get();
    // The strict comparison keeps the earliest enabled of equal depths: with 0, -1, -1 the second
    // camera is chosen.
    if (c != nullptr && c->isActiveAndEnabled() && (best == nullptr || c->depth < best->depth))
      best = c;
  }
  return best;
}

int Camera::allCamerasCount() {
  int count = 0;
  for (const Ref<Camera>& ref : Enabled()) {
    if (ref && ref->isActiveAndEnabled()) ++count;
  }
  return count;
}

void Camera::GetAllCameras(std::vector<Camera*>& out) {
  out.clear();
  for (const Ref<Camera>& ref : Enabled()) {
    if (ref && ref->isActiveAndEnabled()) out.push_back(ref.get());
  }
  // Insertion sort: stable, and the list is a handful long.
  for (size_t i = 1; i < out.size(); ++i) {
    Camera* c = out[i];
    size_t j = i;
    // Stops at an equal depth, so ties keep their order: A(1), B(0), C(0) becomes B, C, A.
    for (; j > 0 && out[j - 1]->depth > c->depth; --j)
      out[j] = out[j - 1];
    out[j] = c;
  }
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
  const Transform* t = transform();
  return Math::TRS(t->position(), t->rotation(), {1, 1, 1});
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Transform* t = transform();
  // The inverse of a rotation and a translation, without a general inverse.
  const Quaternion inverse = glm::conjugate(t->rotation());
  Matrix4x4 m = glm::mat4_cast(inverse);
  // A point p maps to inverse * (p - position), so the translation column is the negated position,
  // rotated. An unrotated camera at (0, 0, -10) gets (0, 0, 10), putting the world origin 10 units
  // ahead.
  m[3] = Vector4(inverse * -t->position(), 1.0f);
  return m;
}

Matrix4x4 Camera::projectionMatrix() const {
  const float a = aspect();
  if (orthographic) {
    const float h = orthographicSize;
    return glm::orthoLH_NO(-h * a, h * a, -h, h, nearClipPlane, farClipPlane);
  }
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), a, nearClipPlane, farClipPlane);
}

Vector3 Camera::ViewportToCamera(const Vector3& viewportPos) const {
  const float ndcX = viewportPos.x * 2.0f - 1.0f;
  const float ndcY = viewportPos.y * 2.0f - 1.0f;
  // Undoes the projection by hand. The perspective view widens with distance: at 60 degrees and z
  // = 10 the half height is about 5.77. An orthographic one is the same at every z.
  const float halfHeight =
      orthographic ? orthographicSize : std::tan(glm::radians(fieldOfView) * 0.5f) * viewportPos.z;
  return {ndcX * halfHeight * aspect(), ndcY * halfHeight, viewportPos.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screenPos) const {
  const Rect pixels = pixelRect();
  return {(screenPos.x - pixels.x) / NonZero(pixels.width),
          (screenPos.y - pixels.y) / NonZero(pixels.height), screenPos.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewportPos) const {
  const Rect pixels = pixelRect();
  return {pixels.x + viewportPos.x * pixels.width, pixels.y + viewportPos.y * pixels.height,
          viewportPos.z};
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Vector4 view = worldToCameraMatrix() * Vector4(world, 1.0f);
  const Vector4 clip = projectionMatrix() * view;
  const float w = NonZero(clip.w);
  // Returns view distance rather than clip depth, so the result can go straight back into
  // ViewportToWorldPoint. With a square 90 degree view from the origin, (5, 0, 10) gives x = 5 /
  // 10 * 0.5 + 0.5 = 0.75. Points behind the camera have negative z, and in perspective their x
  // and y come out mirrored, so check z before using them.
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewportPos) const {
  return transform()->position() + transform()->rotation() * ViewportToCamera(viewportPos);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screenPos) const {
  // The caller supplies the view distance in z. In perspective, z = 0 collapses every screen point
  // onto the camera's position.
  return ViewportToWorldPoint(ScreenToViewportPoint(screenPos));
}

Ray Camera::ViewportPointToRay(const Vector3& viewportPos) const {
  const Vector3 onNear = ViewportToCamera({viewportPos.x, viewportPos.y, nearClipPlane});
  // Perspective rays fan out from the camera, so the near-plane point is itself the direction;
  // this needs a nonzero nearClipPlane, as a zero vector cannot be normalised. Orthographic rays
  // all run parallel to the view direction and differ only in origin.
  const Vector3 direction = orthographic ? Math::kForward : glm::normalize(onNear);
  const Quaternion rotation = transform()->rotation();
  return {transform()->position() + rotation * onNear, rotation * direction};
}

Ray Camera::ScreenPointToRay(const Vector3& screenPos) const {
  return ViewportPointToRay(ScreenToViewportPoint(screenPos));
}
