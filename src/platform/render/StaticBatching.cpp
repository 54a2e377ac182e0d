/*
 * Bakes static meshes under a root into one mesh per group of matching draw state. Combine first
 * gathers parts without changing the scene, then creates a child for each group, and switches the
 * source renderers off last. Append does the geometry, moving each part into the root's space. The
 * new children are static and enabled too, so another call on the same root can take them as
 * sources.
 */
#include "platform/render/StaticBatching.h"

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"

namespace {

// One submesh to copy. The mesh is borrowed from its renderer, so a Part is good only during
// Combine.
struct Part {
  const Mesh* mesh;
  int submesh;
  // From the part's space to the root's.
  Matrix4x4 toRoot;
};

struct Group {
  std::shared_ptr<Material> material;
  int layer;
  bool castShadows;
  bool receiveShadows;
  std::vector<Part> parts;
};

// Copies all of the part's vertices, even those its submesh does not use, so indices need only
// `base` added. `out` must already have a first submesh.
void Append(Mesh& out, const Part& part) {
  const Mesh& in = *part.mesh;
  const auto base = static_cast<uint32_t>(out.vertices.size());
  // The inverse transpose keeps normals square to the surface under uneven scale: x scaled by 2
  // scales n.x by 0.5.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(part.toRoot)));
  for (size_t i = 0; i < in.vertices.size(); ++i) {
    out.vertices.push_back(Vector3(part.toRoot * Vector4(in.vertices[i], 1.0f)));
    // Missing attributes get defaults, which keeps the four output arrays equally long.
    const Vector3 n = i < in.normals.size() ? in.normals[i] : Vector3(0, 1, 0);
    out.normals.push_back(glm::normalize(normalMatrix * n));
    out.uv.push_back(i < in.uv.size() ? in.uv[i] : Vector2(0));
    out.colors.push_back(i < in.colors.size() ? in.colors[i] : Color{1, 1, 1, 1});
  }
  // A mirroring scale turns the winding around; keep the front faces in front.
  const bool flip = glm::determinant(glm::mat3(part.toRoot)) < 0.0f;
  const auto& indices = in.submeshes[static_cast<size_t>(part.submesh)];
  auto& target = out.submeshes[0];
  // With base 100, triangle 0, 1, 2 becomes 100, 101, 102, or 100, 102, 101 when mirrored. One or
  // two leftover indices are dropped.
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    target.push_back(base + indices[i]);
    target.push_back(base + indices[flip ? i + 2 : i + 1]);
    target.push_back(base + indices[flip ? i + 1 : i + 2]);
  }
}

}  // namespace

int StaticBatching::Combine(GameObject& root) {
  std::vector<MeshRenderer*> sources;
  std::vector<Group> groups;
  const Matrix4x4 rootFromWorld = root.transform()->worldToLocalMatrix();
  for (MeshRenderer* renderer : root.GetComponentsInChildren<MeshRenderer>()) {
    const GameObject* object = renderer->gameObject();
    const Mesh* mesh = renderer->drawMesh();
    if (!object->isStatic || !renderer->enabled || mesh == nullptr || mesh->vertices.empty())
      continue;
    sources.push_back(renderer);
    const Matrix4x4 toRoot = rootFromWorld * renderer->drawMatrix();
    const size_t submeshes = std::min(mesh->submeshes.size(), renderer->sharedMaterials.size());
    for (size_t s = 0; s < submeshes; ++s) {
      const std::shared_ptr<Material>& material = renderer->sharedMaterials[s].asset;
      if (material == nullptr) continue;
      // Materials match by pointer, so two equal but separate materials stay in separate groups.
      const auto key = std::make_tuple(material.get(), object->layer(), renderer->castShadows,
                                       renderer->receiveShadows);
      Group* group = nullptr;
      for (Group& g : groups) {
        if (std::make_tuple(g.material.get(), g.layer, g.castShadows, g.receiveShadows) == key)
          group = &g;
      }
      if (group == nullptr) {
        groups.push_back(
            Group{material, object->layer(), renderer->castShadows, renderer->receiveShadows, {}});
        // Taken after the push, which may move the groups, and used before the next one.
        group = &groups.back();
      }
      group->parts.push_back(Part{mesh, static_cast<int>(s), toRoot});
    }
  }
  // Nothing has been changed yet, so the scene stays as it was.
  if (sources.size() < 2) return 0;

  for (const Group& group : groups) {
    auto mesh = std::make_shared<Mesh>();
    for (const Part& part : group.parts)
      Append(*mesh, part);
    mesh->RecalculateBounds();
    mesh->MarkChanged();
    const std::string name =
        "Combined Mesh (" +
        (group.material->path().empty() ? group.material->shader : group.material->path()) + ")";
    // Vertices are already in the root's space, so this child must keep an identity local
    // transform.
    GameObject* combined = GameObject::Create(name, root.transform());
    combined->SetLayer(group.layer);
    combined->isStatic = true;
    combined->AddComponent<MeshFilter>()->sharedMesh.asset = mesh;
    auto* renderer = combined->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(group.material);
    renderer->castShadows = group.castShadows;
    renderer->receiveShadows = group.receiveShadows;
  }
  for (MeshRenderer* renderer : sources)
    renderer->enabled = false;
  return static_cast<int>(groups.size());
}
