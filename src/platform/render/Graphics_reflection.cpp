// Planar reflections: the main camera's view mirrored about each reflecting plane, drawn into
// the plane's texture before the cameras draw.

#include "platform/render/Graphics_internal.h"
#include "platform/render/PlanarReflection.h"
#include "platform/render/Renderer.h"

namespace {

// Mirrors points about the plane dot(n, p) + d = 0.
Matrix4x4 MirrorMatrix(const Vector4& plane) {
  const Vector3 n(plane);
  const float d = plane.w;
  Matrix4x4 m(1);
  for (int col = 0; col < 3; ++col) {
    for (int row = 0; row < 3; ++row)
      m[col][row] -= 2.0f * n[row] * n[col];
    m[3][col] = -2.0f * d * n[col];
  }
  return m;
}

}  // namespace

void FrameRenderer::RenderReflections(const Camera& camera) {
  ViewSetup base;
  CameraView(camera, base);
  if (base.viewport[2] <= 0 || base.viewport[3] <= 0) return;
  const Frustum seen(base.viewProjection);
  for (PlanarReflection* reflection : PlanarReflection::allEnabled()) {
    // A mirror whose surface the camera cannot see is not drawn: its texture shows nowhere.
    // (The room slots' floors stand far from the level's view.)
    if (const Renderer* surface = reflection->GetComponent<Renderer>()) {
      const Bounds bounds = surface->bounds();
      if (bounds.extents != Vector3(0) && !seen.Intersects(bounds)) continue;
    }
    // Follows the screen's size; a no-op when nothing changed.
    reflection->Prepare();
    RenderTexture* texture = reflection->texture();
    GpuTarget* target = texture != nullptr ? cache_.Target(*texture) : nullptr;
    if (target == nullptr) continue;

    const Vector4 plane = reflection->plane();
    const Matrix4x4 mirror = MirrorMatrix(plane);
    ViewSetup view = base;
    view.view = base.view * mirror;
    view.viewProjection = view.projection * view.view;
    view.cameraPosition = Vector3(mirror * Vector4(base.cameraPosition, 1.0f));
    view.cullingMask = base.cullingMask & reflection->reflectLayers;
    view.framebuffer = target->framebuffer;
    view.viewport[0] = view.viewport[1] = 0;
    view.viewport[2] = target->width;
    view.viewport[3] = target->height;
    view.clipPlane = Vector4(Vector3(plane), plane.w - reflection->clipPlaneOffset);
    view.mirrored = true;
    // Only the pieces above the plane are mirrored, not the sky behind them: cleared clear, the
    // surface keeps its own colour wherever the mirror holds nothing (a pink sky would tint a
    // whole floor lilac).
    view.clearFlags = Camera::ClearFlags::SolidColor;
    view.background = Color{0, 0, 0, 0};
    view.skipObject = reflection->gameObject();
    view.useReflections = false;
    view.useProxies = true;
    RenderView(view);
    reflections_.push_back(ReflectionPass{reflection, target});
  }
}
