/*
 * Turns the live particles of the object's ParticleSystem into one world-space mesh when asked for
 * the mesh or its bounds. Both queries go through Refresh, which compares the system's version and
 * the frame count with those of the last build and calls Build only when one differs. Build sizes
 * the lists, lets SortParticles fill order_, then writes one fixed-size block of vertices and
 * indices per particle in that order. These const methods write shared mutable state, so they must
 * not run on two threads at once.
 */
#include "platform/particles/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

namespace {

// The lambda runs once during static initialisation; the bool exists only to trigger it. The
// numbers repeat the enum values, which skip 3 for the render modes, so both lists must change
// together.
[[maybe_unused]] const bool kEnums = [] {
  TypeRegistry::RegisterEnum<ParticleSystemRenderMode>(
      {{"Billboard", 0}, {"Stretch", 1}, {"HorizontalBillboard", 2}, {"Mesh", 4}});
  TypeRegistry::RegisterEnum<ParticleSystemSortMode>(
      {{"None", 0}, {"Distance", 1}, {"OldestInFront", 2}, {"YoungestInFront", 3}});
  return true;
}();

// The camera's axes in the world; the world's own without a camera.
struct View {
  Vector3 position{0, 0, 0};
  Vector3 right{1, 0, 0};
  Vector3 up{0, 1, 0};
  Vector3 forward{0, 0, 1};
};

View ViewOf(const Camera* camera) {
  if (camera == nullptr) return {};
  const Transform& t = *camera->transform();
  return {t.position(), t.right(), t.up(), t.forward()};
}

// One quad around `centre` with half-axes `right` and `up`; it faces where up × right points
// (clockwise front faces).
void PutQuad(Mesh& m, size_t v, size_t i, const Vector3& centre, const Vector3& right,
             const Vector3& up, const Vector3& normal, const Color& color) {
  // Corners run bottom left, top left, top right, bottom right, the same order as kUv. With
  // half-axes (1,0,0) and (0,1,0) around the origin they are (-1,-1), (-1,1), (1,1) and (1,-1).
  m.vertices[v] = centre - right - up;
  m.vertices[v + 1] = centre - right + up;
  m.vertices[v + 2] = centre + right + up;
  m.vertices[v + 3] = centre + right - up;
  constexpr Vector2 kUv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (size_t k = 0; k < 4; ++k) {
    m.normals[v + k] = normal;
    m.uv[v + k] = kUv[k];
    m.colors[v + k] = color;
  }
  auto& tri = m.submeshes[0];
  // Indices count from the start of the whole mesh: the third quad has v = 8 and gets 8, 9, 10 and
  // 8, 10, 11.
  const auto base = static_cast<uint32_t>(v);
  const uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
  std::copy(std::begin(quad), std::end(quad), tri.begin() + static_cast<std::ptrdiff_t>(i));
}

size_t IndexCount(const Mesh& m) {
  size_t n = 0;
  for (const auto& s : m.submeshes)
    n += s.size();
  return n;
}

}  // namespace

PT_REGISTER_COMPONENT(ParticleSystemRenderer, Renderer);

ParticleSystemRenderer::ParticleSystemRenderer() {
  // Soft, bright effects: they neither cast nor take shadows.
  castShadows = false;
  receiveShadows = false;
}

void ParticleSystemRenderer::Reflect(TypeInfo<ParticleSystemRenderer>& t) {
  t.Field("renderMode", &ParticleSystemRenderer::renderMode)
      .Field("sortMode", &ParticleSystemRenderer::sortMode)
      .Field("lengthScale", &ParticleSystemRenderer::lengthScale)
      .Field("velocityScale", &ParticleSystemRenderer::velocityScale)
      .Field("mesh", &ParticleSystemRenderer::mesh);
}

void ParticleSystemRenderer::Awake() {
  if (const auto* system = GetComponent<ParticleSystem>()) Reserve(system->main.maxParticles);
}

int ParticleSystemRenderer::verticesPerParticle() const {
  if (renderMode != ParticleSystemRenderMode::Mesh) return 4;
  // Zero for a missing mesh makes Refresh stop before Build, which dereferences `mesh` without a
  // test.
  return mesh ? mesh->vertexCount() : 0;
}

void ParticleSystemRenderer::Reserve(int particles) const {
  // A negative count would turn into a huge size_t, so it is clamped first.
  const size_t n = static_cast<size_t>(std::max(0, particles));
  const size_t vertices = n * static_cast<size_t>(verticesPerParticle());
  const size_t indices =
      n * (renderMode == ParticleSystemRenderMode::Mesh && mesh ? IndexCount(*mesh.get()) : 6);
  built_.vertices.reserve(vertices);
  built_.normals.reserve(vertices);
  built_.uv.reserve(vertices);
  built_.colors.reserve(vertices);
  built_.submeshes[0].reserve(indices);
  order_.reserve(n);
}

Mesh* ParticleSystemRenderer::drawMesh() const {
  Refresh();
  return builtCount_ > 0 ? &built_ : nullptr;
}

Bounds ParticleSystemRenderer::bounds() const {
  Refresh();
  return builtCount_ > 0 ? built_.bounds : Renderer::bounds();
}

void ParticleSystemRenderer::Refresh() const {
  const ParticleSystem* system = GetComponent<ParticleSystem>();
  if (system == nullptr || system->particleCount() == 0 || verticesPerParticle() == 0) {
    builtCount_ = 0;
    return;
  }
  // The mesh and bounds queries of one frame share a build. A camera or field change after it
  // shows from the next frame on, unless the particles change too.
  if (system->version() == builtVersion_ && Time::frameCount == builtFrame_) return;
  builtVersion_ = system->version();
  builtFrame_ = Time::frameCount;
  Build(*system, Camera::main());
}

void ParticleSystemRenderer::SortParticles(const ParticleSystem& system,
                                           const Vector3& cameraPosition) const {
  const auto particles = system.particles();
  const Matrix4x4 toWorld = system.simulationToWorld();
  // Only indices are sorted; the system's own particle list keeps its order, which is also the
  // order None draws in.
  order_.resize(particles.size());
  for (size_t i = 0; i < order_.size(); ++i)
    order_[i] = static_cast<uint32_t>(i);
  switch (sortMode) {
    case ParticleSystemSortMode::None:
      return;
    case ParticleSystemSortMode::Distance: {
      // Farthest first, so nearer transparent particles blend over them.
      const Vector3 eye(glm::inverse(toWorld) * Vector4(cameraPosition, 1.0f));
      // The eye was brought into the simulation space, so the particles need no transform of their
      // own in each comparison.
      auto dist = [&](uint32_t i) { return glm::length(particles[i].position - eye); };
      std::sort(order_.begin(), order_.end(),
                [&](uint32_t a, uint32_t b) { return dist(a) > dist(b); });
      return;
    }
    // What is drawn last ends up in front, so ages 3, 1, 2 are drawn as 1, 2, 3.
    case ParticleSystemSortMode::OldestInFront:
      std::sort(order_.begin(), order_.end(),
                [&](uint32_t a, uint32_t b) { return particles[a].age < particles[b].age; });
      return;
    case ParticleSystemSortMode::YoungestInFront:
      std::sort(order_.begin(), order_.end(),
                [&](uint32_t a, uint32_t b) { return particles[a].age > particles[b].age; });
      return;
  }
}

// Needs at least one particle and, in Mesh mode, a mesh with vertices; Refresh checks both.
void ParticleSystemRenderer::Build(const ParticleSystem& system, const Camera* camera) const {
  const View view = ViewOf(camera);
  const auto particles = system.particles();
  const Matrix4x4 toWorld = system.simulationToWorld();
  // Velocities are directions, so they take the matrix without its translation.
  const glm::mat3 toWorldLinear(toWorld);
  const float sizeScale = system.simulationSizeScale();
  const bool meshMode = renderMode == ParticleSystemRenderMode::Mesh;
  const size_t perVertex = static_cast<size_t>(verticesPerParticle());
  const size_t perIndex = meshMode ? IndexCount(*mesh.get()) : 6;

  // Repeated on each build because maxParticles, renderMode or mesh may have changed since Awake;
  // it costs nothing once the capacity is there.
  Reserve(system.main.maxParticles);
  SortParticles(system, view.position);
  const size_t n = order_.size();
  built_.vertices.resize(n * perVertex);
  built_.normals.resize(n * perVertex);
  built_.uv.resize(n * perVertex);
  built_.colors.resize(n * perVertex);
  built_.submeshes[0].resize(n * perIndex);

  // Starting from the opposite extremes lets the first vertex replace both.
  Vector3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (size_t k = 0; k < n; ++k) {
    const Particle& p = particles[order_[k]];
    const Vector3 centre(toWorld * Vector4(p.position, 1.0f));
    const float size = system.CurrentSize(p) * sizeScale;
    const Color color = system.CurrentColor(p);
    const size_t v = k * perVertex;
    const size_t i = k * perIndex;
    const float half = size * 0.5f;
    const float angle = glm::radians(p.rotation);
    const float c = std::cos(angle), s = std::sin(angle);

    switch (renderMode) {
      case ParticleSystemRenderMode::Billboard:
        // Turns the camera's axes within its image plane: at 90 degrees the quad's right becomes
        // view.up and its up becomes -view.right.
        PutQuad(built_, v, i, centre, (view.right * c + view.up * s) * half,
                (view.up * c - view.right * s) * half, -view.forward, color);
        break;
      case ParticleSystemRenderMode::HorizontalBillboard:
        PutQuad(built_, v, i, centre, Vector3(c, 0, -s) * half, Vector3(s, 0, c) * half, Math::kUp,
                color);
        break;
      case ParticleSystemRenderMode::Stretch: {
        // Along the motion as the camera sees it; facing the camera when there is none.
        const Vector3 velocity = toWorldLinear * p.velocity;
        const Vector3 across = velocity - view.forward * glm::dot(velocity, view.forward);
        const float acrossLen = glm::length(across);
        // A particle flying straight along the view has no direction on screen; dividing by its
        // near-zero length would give unusable axes.
        const Vector3 along = acrossLen > 1e-6f ? across / acrossLen : view.up;
        const Vector3 side = glm::normalize(glm::cross(along, view.forward));
        // The full speed counts, including the part towards the camera. Size 0.2, lengthScale 2,
        // speed 10 and velocityScale 0.05 give 0.4 + 0.5 = 0.9, passed on as a half-axis of 0.45.
        const float length = size * lengthScale + glm::length(velocity) * velocityScale;
        PutQuad(built_, v, i, centre, side * half, along * (length * 0.5f), -view.forward, color);
        break;
      }
      case ParticleSystemRenderMode::Mesh: {
        const Quaternion turn = Math::AngleAxis(p.rotation, p.axis);
        for (size_t j = 0; j < perVertex; ++j) {
          // Scaled about the mesh's own origin, then turned, then moved; another order would swing
          // or scale the offset too.
          built_.vertices[v + j] = centre + turn * (mesh->vertices[j] * size);
          built_.normals[v + j] =
              j < mesh->normals.size() ? turn * mesh->normals[j] : -view.forward;
          built_.uv[v + j] = j < mesh->uv.size() ? mesh->uv[j] : Vector2(0);
          built_.colors[v + j] = color;
        }
        size_t at = i;
        for (const auto& sub : mesh->submeshes) {
          // All submeshes are joined into submesh 0, each index shifted to this particle's copy:
          // with 24 vertices per copy, index 5 of the second becomes 29.
          for (uint32_t index : sub)
            built_.submeshes[0][at++] = static_cast<uint32_t>(v) + index;
        }
        break;
      }
    }
    // Measured on the finished vertices, so rotation, stretch and mesh shape are all included.
    for (size_t j = 0; j < perVertex; ++j) {
      lo = glm::min(lo, built_.vertices[v + j]);
      hi = glm::max(hi, built_.vertices[v + j]);
    }
  }
  // Centre and half size: lo = -1 and hi = 3 on an axis give 1 and 2.
  built_.bounds = Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
  builtCount_ = static_cast<int>(n);
  built_.MarkChanged();
}
