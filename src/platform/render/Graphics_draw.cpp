// Drawing one view: clear, gather and sort what it sees, batch identical draws, draw.

#include <algorithm>
#include <tuple>

#include "platform/base/Debug.h"
#include "platform/render/Graphics_internal.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/PlanarReflection.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"

namespace {

// Queues for materials whose own renderQueue is negative.
constexpr int kOpaqueQueue = 2000;
constexpr int kTransparentQueue = 3000;
// Queues from here on draw blended, back to front.
constexpr int kFirstTransparentQueue = 2501;

void SetColor(GLint location, const Color& c) {
  glUniform4f(location, c.r, c.g, c.b, c.a);
}

void SetVector(GLint location, const Vector3& v) {
  glUniform3f(location, v.x, v.y, v.z);
}

Vector3 Rgb(const Color& c, float scale) {
  return Vector3(c.r, c.g, c.b) * scale;
}

// Items that may share one instanced draw.
bool SameDraw(const DrawItem& a, const DrawItem& b) {
  // Everything but the matrix is set once per draw, so all of these must match. Materials compare
  // by address: two equal copies do not merge.
  return a.program == b.program && a.material == b.material && a.gpu == b.gpu &&
         a.submesh == b.submesh && a.reflection == b.reflection &&
         a.receiveShadows == b.receiveShadows;
}

// Blended surfaces are still depth tested but write no depth, so they do not hide one another.
void SetBlend(ShaderBlend blend) {
  if (blend == ShaderBlend::Opaque) {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    return;
  }
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  if (blend == ShaderBlend::Additive) {
    // The target's alpha is left as it was; only colour is added.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  } else {
    // Alpha accumulates as coverage: 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
}

}  // namespace

// Draws one view in a fixed order: clear, opaque batches, sky, transparent batches. Raising pass_
// makes BeginProgram send the per-view uniforms again to each program it meets. Batches point into
// opaque_ and transparent_, so neither list may change between BuildBatches and the last
// DrawBatches.
void FrameRenderer::RenderView(const ViewSetup& view) {
  ++pass_;
  ++stats_.passes;
  glBindFramebuffer(GL_FRAMEBUFFER, view.framebuffer);
  glViewport(view.viewport[0], view.viewport[1], view.viewport[2], view.viewport[3]);
  Clear(view);

  Collect(view);
  batches_.clear();
  instances_.clear();
  BuildBatches(opaque_, true);
  // Marks where the opaque batches end. The sort below runs before the transparent ones are
  // appended, so it cannot mix them, and reordering is harmless because each batch carries its own
  // offset into instances_.
  const size_t opaqueBatches = batches_.size();
  // Nearest draws first (each batch's first item is its nearest instance), so what they
  // cover fails the depth test before it is shaded.
  std::sort(batches_.begin(), batches_.end(), [](const Batch& a, const Batch& b) {
    return std::tie(a.item->queue, a.item->distance) < std::tie(b.item->queue, b.item->distance);
  });
  // Blended draws keep their back-to-front order: no merging.
  BuildBatches(transparent_, false);
  // One upload serves both lists, so it has to wait for the second BuildBatches and come before
  // the first draw.
  if (!instances_.empty()) {
    cache_.UploadInstances(instances_.data(),
                           static_cast<int64_t>(instances_.size() * sizeof(Matrix4x4)), stats_);
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Our triangles wind clockwise seen from the front; a mirror turns them around.
  glFrontFace(view.mirrored ? GL_CCW : GL_CW);
  glActiveTexture(GL_TEXTURE0 + kUnitShadow);
  glBindTexture(GL_TEXTURE_2D, shadow_.depth);
  glActiveTexture(GL_TEXTURE0 + kUnitReflCube);
  glBindTexture(GL_TEXTURE_CUBE_MAP, globals_.reflCube);
  glActiveTexture(GL_TEXTURE0 + kUnitFogCube);
  glBindTexture(GL_TEXTURE_CUBE_MAP, globals_.fogCube);
  // A reflection drawn last frame may be this pass's target: left on its unit, every draw
  // would read what it writes (WebGL refuses such draws). Reflecting draws bind their own.
  glActiveTexture(GL_TEXTURE0 + kUnitReflection);
  glBindTexture(GL_TEXTURE_2D, cache_.Texture(nullptr));

  DrawBatches(view, 0, opaqueBatches);
  // After the opaque draws, so covered sky can fail the depth test; before the transparent ones,
  // which write no depth and would be painted over.
  if (view.clearFlags == Camera::ClearFlags::Skybox && globals_.skyCube != 0) DrawSky(view);
  DrawBatches(view, opaqueBatches, batches_.size());
  // Transparent draws may have left blending on and depth writes off; the scissor is still on from
  // Clear.
  SetBlend(ShaderBlend::Opaque);
  glDisable(GL_SCISSOR_TEST);
  CheckGlErrors("a camera view");
}

void FrameRenderer::Clear(const ViewSetup& view) {
  GLbitfield mask = 0;
  switch (view.clearFlags) {
    case Camera::ClearFlags::Skybox:
    case Camera::ClearFlags::SolidColor:
      mask = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
      break;
    case Camera::ClearFlags::Depth:
      mask = GL_DEPTH_BUFFER_BIT;
      break;
    case Camera::ClearFlags::Nothing:
      break;
  }
  // Clears reach only the camera's rect.
  glEnable(GL_SCISSOR_TEST);
  glScissor(view.viewport[0], view.viewport[1], view.viewport[2], view.viewport[3]);
  // Returning here still leaves the scissor set to this view; RenderView switches it off at the
  // end.
  if (mask == 0) return;
  const Color& c = view.background;
  // A mirror's texture keeps its alpha: it says where the mirror shows something.
  glClearColor(c.r, c.g, c.b, view.mirrored ? c.a : 1.0f);
  // glClear obeys the depth mask, so with writes off the depth buffer would keep its old contents.
  glDepthMask(GL_TRUE);
  glClear(mask);
}

// Fills opaque_ and transparent_ with one item per visible submesh, then sorts each list for its
// own purpose: opaque to bring mergeable items together, transparent for correct blending.
void FrameRenderer::Collect(const ViewSetup& view) {
  opaque_.clear();
  transparent_.clear();
  const Frustum frustum(view.viewProjection, view.clipPlane);
  // Breaks ties in both sorts, since std::sort is not stable and equal items could otherwise swap
  // places between frames.
  uint32_t order = 0;
  for (Renderer* renderer : Renderer::allEnabled()) {
    if (!renderer->isActiveAndEnabled()) continue;
    const GameObject* object = renderer->gameObject();
    // The mask has one bit per layer: layer 3 is tested with 1 << 3 = 8.
    if ((view.cullingMask & (1 << object->layer())) == 0 || object == view.skipObject) continue;
    Mesh* mesh = renderer->drawMesh();
    if (mesh == nullptr) continue;
    const Bounds bounds = renderer->bounds();
    // A renderer that names no extent is never culled.
    const bool sized = bounds.extents != Vector3(0);
    if (sized && !frustum.Intersects(bounds)) continue;
    // Asked for after culling, so a mesh outside the view is not uploaded on its account.
    GpuMesh* gpu = view.useProxies ? StandIn(*renderer, *mesh) : cache_.Mesh(*mesh, stats_);
    if (gpu == nullptr) continue;
    if (renderer->sharedMaterials.empty()) {
      // Warns once per object name, so objects sharing a name share one warning.
      if (std::find(warnedNoMaterial_.begin(), warnedNoMaterial_.end(), object->name) ==
          warnedNoMaterial_.end()) {
        warnedNoMaterial_.push_back(object->name);
        Debug::LogWarning("Renderer on \"", object->name, "\" has no material; not drawn");
      }
      continue;
    }
    int reflection = -1;
    if (view.useReflections) {
      for (size_t i = 0; i < reflections_.size(); ++i) {
        if (reflections_[i].component->gameObject() == object) reflection = static_cast<int>(i);
      }
    }
    const Matrix4x4 matrix = renderer->drawMatrix();
    const float distance = glm::length(bounds.center - view.cameraPosition);
    // Surplus submeshes or materials are ignored: 3 submeshes with 2 materials draw 2. A hull
    // proxy has a single submesh, so it takes just the first material.
    const int submeshes = std::min(static_cast<int>(gpu->submeshes.size()),
                                   static_cast<int>(renderer->sharedMaterials.size()));
    for (int s = 0; s < submeshes; ++s) {
      const Material* material = renderer->sharedMaterials[static_cast<size_t>(s)].get();
      if (material == nullptr || gpu->submeshes[static_cast<size_t>(s)].second == 0) continue;
      SurfaceProgram* program = programs_.ForMaterial(*material);
      // A queue set on the material wins over the program's default. It picks the list and the
      // order (2500 goes to opaque_, 2501 to transparent_), while the blend state still comes from
      // the program in DrawBatches.
      const int queue = material->renderQueue >= 0
                            ? material->renderQueue
                            : (program->transparent() ? kTransparentQueue : kOpaqueQueue);
      DrawItem item{program, material, gpu,     s,     reflection, renderer->receiveShadows,
                    queue,   distance, order++, matrix};
      (queue >= kFirstTransparentQueue ? transparent_ : opaque_).push_back(item);
    }
  }
  // Within one draw, nearest instances first: a pile's top layer hides the ones under it
  // before they are shaded.
  std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
    // The fields SameDraw compares come before distance, so matching items end up side by side.
    // BuildBatches merges only neighbours; with distance earlier, instances of one mesh would be
    // scattered among others and split into more draws.
    return std::tie(a.queue, a.program, a.material, a.gpu, a.submesh, a.reflection,
                    a.receiveShadows, a.distance,
                    a.order) < std::tie(b.queue, b.program, b.material, b.gpu, b.submesh,
                                        b.reflection, b.receiveShadows, b.distance, b.order);
  });
  std::sort(transparent_.begin(), transparent_.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.distance != b.distance) return a.distance > b.distance;
    return a.order < b.order;
  });
}

// Turns each run of matching items into one batch and appends their matrices to instances_. Items
// A A A B, with instancing on and instances_ empty, give batches (first 0, count 3) and (first 3,
// count 1). Without instancing each item becomes a batch of one. Batches keep pointers to the
// items, so the vector must outlive them unchanged.
void FrameRenderer::BuildBatches(const std::vector<DrawItem>& items, bool instancing) {
  for (size_t i = 0; i < items.size();) {
    const DrawItem& first = items[i];
    size_t end = i + 1;
    if (instancing && first.material->enableInstancing) {
      while (end < items.size() && SameDraw(first, items[end]))
        ++end;
    }
    batches_.push_back(
        Batch{&first, static_cast<int>(instances_.size()), static_cast<int>(end - i)});
    for (size_t k = i; k < end; ++k)
      instances_.push_back(items[k].matrix);
    i = end;
  }
}

void FrameRenderer::BeginProgram(SurfaceProgram& program, const ViewSetup& view) {
  glUseProgram(program.id);
  // Uniform values stay with their program, so once per pass is enough; a program met again in
  // this pass only needs to be made current.
  if (program.pass == pass_) return;
  program.pass = pass_;
  const SurfaceUniforms& u = program.u;
  const FrameGlobals& g = globals_;
  glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &view.viewProjection[0][0]);
  SetVector(u.cameraPos, view.cameraPosition);
  glUniform4f(u.viewportRect, static_cast<float>(view.viewport[0]),
              static_cast<float>(view.viewport[1]), static_cast<float>(view.viewport[2]),
              static_cast<float>(view.viewport[3]));
  glUniform4fv(u.clipPlane, 1, &view.clipPlane[0]);
  glUniform1f(u.fullPath, g.fullPath ? 1.0f : 0.0f);
  glUniform1f(u.time, g.time);
  SetVector(u.lightDir, g.lightDirection);
  SetVector(u.lightColor, g.lightColor);
  const float ambient = RenderSettings::ambientIntensity;
  SetVector(u.ambientSky, Rgb(RenderSettings::ambientSkyColor, ambient));
  SetVector(u.ambientEquator, Rgb(RenderSettings::ambientEquatorColor, ambient));
  SetVector(u.ambientGround, Rgb(RenderSettings::ambientGroundColor, ambient));
  glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, &shadow_.matrix[0][0]);
  // The max avoids dividing by zero while no map size is set; a size of 1024 gives a step of
  // 1/1024.
  glUniform1f(u.shadowTexel, 1.0f / static_cast<float>(std::max(shadow_.size, 1)));
  glUniform1f(u.shadowNormalBias, shadow_.normalBias);
  glUniform1f(u.hasReflCube, g.reflCube != 0 ? 1.0f : 0.0f);
  glUniform1f(u.hasFogCube, g.fogCube != 0 ? 1.0f : 0.0f);
  SetVector(u.fogColor, Rgb(g.fogColor, 1.0f));
  glUniform3f(u.fog, g.fog ? 1.0f : 0.0f, g.fogStart, g.fogEnd);
}

// Draws batches [from, to) and skips state that the previous batch already set. The trackers start
// at null on each call because other passes, or the sky between two calls, may have changed the
// bindings.
void FrameRenderer::DrawBatches(const ViewSetup& view, size_t from, size_t to) {
  const SurfaceProgram* program = nullptr;
  const Material* material = nullptr;
  const GpuMesh* mesh = nullptr;
  for (size_t b = from; b < to; ++b) {
    const Batch& batch = batches_[b];
    const DrawItem& item = *batch.item;
    const SurfaceUniforms& u = item.program->u;
    if (item.program != program) {
      BeginProgram(*item.program, view);
      SetBlend(item.program->blend);
      program = item.program;
      // The material's uniforms live in the program, so a new program needs them even if the
      // material stays the same.
      material = nullptr;
    }
    if (item.material != material) {
      material = item.material;
      SetColor(u.color, material->color);
      glUniform4f(u.mainTexST, material->mainTextureScale.x, material->mainTextureScale.y,
                  material->mainTextureOffset.x, material->mainTextureOffset.y);
      glUniform1f(u.metallic, material->GetFloat("_Metallic", 0.0f));
      glUniform1f(u.glossiness, material->GetFloat("_Glossiness", 0.5f));
      SetVector(u.emission, Rgb(material->GetColor("_EmissionColor", {0, 0, 0, 0}), 1.0f));
      // A texture set as _MainTex wins over mainTexture; with neither, the cache supplies white.
      const Texture* main = material->GetTexture("_MainTex");
      glActiveTexture(GL_TEXTURE0 + kUnitMain);
      glBindTexture(GL_TEXTURE_2D,
                    cache_.Texture(main != nullptr ? main : material->mainTexture.get()));
    }
    // Sent for each batch, as two batches with the same program and material can differ in
    // receiving shadows.
    glUniform1f(u.shadowStrength, shadow_.active && item.receiveShadows ? shadow_.strength : 0.0f);
    float reflectionStrength = 0.0f;
    if (item.reflection >= 0) {
      const ReflectionPass& r = reflections_[static_cast<size_t>(item.reflection)];
      reflectionStrength = r.component->reflectionStrength;
      glActiveTexture(GL_TEXTURE0 + kUnitReflection);
      glBindTexture(GL_TEXTURE_2D, r.target->color);
    }
    glUniform1f(u.reflectionStrength, reflectionStrength);

    if (item.gpu != mesh) {
      mesh = item.gpu;
      glBindVertexArray(mesh->vao);
    }
    // Attribute pointers capture the buffer bound at the time of the call, so it must be bound
    // first. ES 3.0 draws have no base instance; instead the pointers are moved to the batch's
    // first matrix. A mat4 fills four attribute slots, 4 to 7: for first = 3, column 2 starts at 3
    // * 64 + 2 * 16 = 224 bytes.
    glBindBuffer(GL_ARRAY_BUFFER, cache_.instanceBuffer());
    const size_t offset = static_cast<size_t>(batch.first) * sizeof(Matrix4x4);
    for (GLuint column = 0; column < 4; ++column) {
      glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4),
                            reinterpret_cast<const void*>(offset + column * sizeof(Vector4)));
    }
    const auto [firstIndex, indexCount] = mesh->submeshes[static_cast<size_t>(item.submesh)];
    // The offset is in bytes: first index 36 becomes 144.
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(firstIndex * sizeof(uint32_t)),
                            batch.count);
    ++stats_.drawCalls;
    if (batch.count > 1) ++stats_.instancedDrawCalls;
    // 36 indices drawn 5 times count as 12 * 5 = 60 triangles.
    stats_.triangles += indexCount / 3 * batch.count;
  }
}

// Draws one triangle behind the scene, with depth writes and culling off for that draw alone; its
// facing therefore does not matter.
void FrameRenderer::DrawSky(const ViewSetup& view) {
  SetBlend(ShaderBlend::Opaque);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glUseProgram(programs_.skyProgram());
  // Directions only: the sky is infinitely far.
  Matrix4x4 rotationOnly = view.view;
  // Drops the camera's translation, so moving the camera does not shift the sky; the inverse then
  // takes clip positions back to world directions.
  rotationOnly[3] = Vector4(0, 0, 0, 1);
  const Matrix4x4 inverse = glm::inverse(view.projection * rotationOnly);
  glUniformMatrix4fv(programs_.skyInverseViewProj(), 1, GL_FALSE, &inverse[0][0]);
  glActiveTexture(GL_TEXTURE0 + kUnitSky);
  glBindTexture(GL_TEXTURE_CUBE_MAP, globals_.skyCube);
  // The triangle's corners come from gl_VertexID: no vertex data.
  glBindVertexArray(0);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  ++stats_.triangles;
  // The transparent batches come next and rely on the culling RenderView switched on.
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
}
