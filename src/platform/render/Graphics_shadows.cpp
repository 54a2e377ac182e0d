// The sun's shadow map: an orthographic depth view along the light, fitted around the part of
// the camera's view that shadows reach.

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Graphics_internal.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"

namespace {

// How far behind the fitted sphere (towards the light) casters still throw shadows into it.
constexpr float kCasterReach = 300.0f;

// The centre and radius of a sphere around the camera's view from the near plane to `reach`.
// The radius depends only on the lens, so the map's scale stays put while the camera moves.
void FitSphere(const Camera& camera, float reach, Vector3& centre, float& radius) {
  const float nearZ = camera.nearClipPlane;
  const float farZ = std::max(nearZ + 1.0f, std::min(camera.farClipPlane, reach));
  Vector3 corners[8];
  int n = 0;
  for (float z : {nearZ, farZ}) {
    for (float y : {0.0f, 1.0f}) {
      for (float x : {0.0f, 1.0f})
        corners[n++] = camera.ViewportToWorldPoint({x, y, z});
    }
  }
  centre = Vector3(0);
  for (const Vector3& c : corners)
    centre += c / 8.0f;
  radius = 0;
  for (const Vector3& c : corners)
    radius = std::max(radius, glm::length(c - centre));
  radius = std::ceil(radius);
}

}  // namespace

void FrameRenderer::EnsureShadowMap(int size) {
  if (size == shadow_.size) return;
  if (shadow_.depth == 0) glGenTextures(1, &shadow_.depth);
  glBindTexture(GL_TEXTURE_2D, shadow_.depth);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  // Filtered comparisons: each lookup blends four texels' results.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  if (shadow_.framebuffer == 0) glGenFramebuffers(1, &shadow_.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_.depth, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  shadow_.size = size;
}

void FrameRenderer::RenderShadows(const Camera& camera, const Light& light) {
  ++stats_.passes;
  EnsureShadowMap(light.shadowMapResolution());
  const float size = static_cast<float>(shadow_.size);

  Vector3 centre;
  float radius = 0;
  FitSphere(camera, QualitySettings::shadowDistance, centre, radius);
  // Light space: looking along the light, centred on the sphere. The centre moves in whole
  // texels so that shadow edges do not crawl as the camera moves.
  const Quaternion rotation = Math::LookRotation(-light.directionToLight());
  const Quaternion inverse = glm::conjugate(rotation);
  Vector3 lightCentre = inverse * centre;
  const float texel = 2.0f * radius / size;
  lightCentre.x = std::floor(lightCentre.x / texel) * texel;
  lightCentre.y = std::floor(lightCentre.y / texel) * texel;
  Matrix4x4 view = glm::mat4_cast(inverse);
  view[3] = Vector4(-lightCentre, 1.0f);
  const Matrix4x4 projection =
      glm::orthoLH_NO(-radius, radius, -radius, radius, -radius - kCasterReach, radius);
  const Matrix4x4 viewProjection = projection * view;
  // Clip space to texture space: [-1, 1] to [0, 1] on every axis.
  const Matrix4x4 bias = glm::scale(glm::translate(Matrix4x4(1), Vector3(0.5f)), Vector3(0.5f));
  shadow_.matrix = bias * viewProjection;
  shadow_.strength = std::clamp(light.shadowStrength, 0.0f, 1.0f);
  shadow_.normalBias = light.shadowNormalBias * texel;

  // Casters by mesh: materials do not matter to depth, so every coin is one draw. Only those
  // inside the light's box can throw a shadow into the view.
  const Frustum frustum(viewProjection);
  opaque_.clear();
  uint32_t order = 0;
  for (Renderer* renderer : Renderer::allEnabled()) {
    if (!renderer->castShadows || !renderer->isActiveAndEnabled()) continue;
    Mesh* mesh = renderer->drawMesh();
    if (mesh == nullptr) continue;
    const Bounds bounds = renderer->bounds();
    if (bounds.extents != Vector3(0) && !frustum.Intersects(bounds)) continue;
    GpuMesh* gpu = StandIn(*renderer, *mesh);
    if (gpu == nullptr) continue;
    const Matrix4x4 matrix = renderer->drawMatrix();
    const int submeshes = std::min(static_cast<int>(gpu->submeshes.size()),
                                   static_cast<int>(renderer->sharedMaterials.size()));
    for (int s = 0; s < submeshes; ++s) {
      const Material* material = renderer->sharedMaterials[static_cast<size_t>(s)].get();
      if (material == nullptr || programs_.ForMaterial(*material)->transparent()) continue;
      opaque_.push_back(DrawItem{nullptr, nullptr, gpu, s, -1, false, 0, 0, order++, matrix});
    }
  }
  std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
    return std::tie(a.gpu, a.submesh, a.order) < std::tie(b.gpu, b.submesh, b.order);
  });
  instances_.clear();
  for (const DrawItem& item : opaque_)
    instances_.push_back(item.matrix);

  glBindFramebuffer(GL_FRAMEBUFFER, shadow_.framebuffer);
  glViewport(0, 0, shadow_.size, shadow_.size);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  shadow_.active = true;
  if (opaque_.empty()) return;

  cache_.UploadInstances(instances_.data(),
                         static_cast<int64_t>(instances_.size() * sizeof(Matrix4x4)), stats_);
  // Both faces cast (thin coins); the offset keeps lit surfaces from shadowing themselves.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(programs_.shadowProgram());
  glUniformMatrix4fv(programs_.shadowViewProj(), 1, GL_FALSE, &viewProjection[0][0]);
  glBindBuffer(GL_ARRAY_BUFFER, cache_.instanceBuffer());
  for (size_t i = 0; i < opaque_.size();) {
    const DrawItem& first = opaque_[i];
    size_t end = i + 1;
    while (end < opaque_.size() && opaque_[end].gpu == first.gpu &&
           opaque_[end].submesh == first.submesh)
      ++end;
    glBindVertexArray(first.gpu->vao);
    const size_t offset = i * sizeof(Matrix4x4);
    for (GLuint column = 0; column < 4; ++column) {
      glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4),
                            reinterpret_cast<const void*>(offset + column * sizeof(Vector4)));
    }
    const auto [firstIndex, indexCount] = first.gpu->submeshes[static_cast<size_t>(first.submesh)];
    const auto count = static_cast<GLsizei>(end - i);
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(firstIndex * sizeof(uint32_t)), count);
    ++stats_.drawCalls;
    if (count > 1) ++stats_.instancedDrawCalls;
    stats_.triangles += indexCount / 3 * count;
    i = end;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_CULL_FACE);
  glBindVertexArray(0);
  CheckGlErrors("the shadow map");
}
