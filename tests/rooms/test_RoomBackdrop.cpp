// The room behind the machine in a level: a copy of exactly what the current room slot shows,
// inert (no colliders, no mirror, one merged mesh per kind of surface), coloured as the room,
// seen above the machine in a level and out of the menu camera's sight.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "core/SessionData.h"
#include "level/GameLevel.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PlanarReflection.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "rooms/RoomBackdrop.h"
#include "rooms/RoomMain.h"
#include "rooms/RoomManager.h"
#include "save/DataUser.h"
#include "support/GameFixture.h"

namespace {

// Triangles the renderers under `root` draw, as the merge counts them: submeshes with a material.
int DrawnTriangles(const GameObject& root) {
  int triangles = 0;
  for (const MeshRenderer* renderer : root.GetComponentsInChildren<MeshRenderer>()) {
    const Mesh* mesh = renderer->drawMesh();
    if (!renderer->enabled || mesh == nullptr) continue;
    for (size_t s = 0; s < mesh->submeshes.size() && s < renderer->sharedMaterials.size(); ++s) {
      if (renderer->sharedMaterials[s])
        triangles += static_cast<int>(mesh->submeshes[s].size() / 3);
    }
  }
  return triangles;
}

std::set<std::string> Shaders(const GameObject& root) {
  std::set<std::string> shaders;
  for (const MeshRenderer* renderer : root.GetComponentsInChildren<MeshRenderer>()) {
    if (!renderer->enabled || renderer->drawMesh() == nullptr) continue;
    for (const AssetRef<Material>& material : renderer->sharedMaterials) {
      if (material) shaders.insert(material->shader);
    }
  }
  return shaders;
}

bool HasVertexColour(const GameObject& root, const Color& colour) {
  for (const MeshRenderer* renderer : root.GetComponentsInChildren<MeshRenderer>()) {
    for (const Color& c : renderer->drawMesh()->colors) {
      if (std::abs(c.r - colour.r) < 1e-4f && std::abs(c.g - colour.g) < 1e-4f &&
          std::abs(c.b - colour.b) < 1e-4f)
        return true;
    }
  }
  return false;
}

class Backdrop : public GameFixture {
 protected:
  void SetUp() override { Boot(); }
  RoomMain& room0() { return *RoomManager::Instance->rooms[0]; }
  GameObject& backdrop() { return *RoomBackdrop::Instance->gameObject(); }
  // A point of the room in its own space (as the slot lays it out), where the level sees it.
  Vector3 InLevel(const Vector3& local) {
    return Vector3(backdrop().transform()->localToWorldMatrix() * Vector4(local, 1.0f));
  }
};

TEST_F(Backdrop, CopiesWhatTheSlotShowsAsAnInertMergedMesh) {
  ASSERT_TRUE(RoomBackdrop::Instance);
  const GameObject& slot = *room0().gameObject();
  EXPECT_EQ(DrawnTriangles(backdrop()), DrawnTriangles(slot));
  // One draw per kind of surface, whatever the number of materials.
  EXPECT_EQ(static_cast<size_t>(RoomBackdrop::Instance->partCount()), Shaders(slot).size());
  // Coloured as the room: the base room's edge, floor and wall materials are in the vertices.
  for (size_t i = 0; i < RoomMain::kMaterialCount; ++i) {
    const MeshRenderer& rend = *room0().rends[i];
    EXPECT_TRUE(HasVertexColour(backdrop(), rend.sharedMaterial()->color))
        << rend.gameObject()->name;
  }
  EXPECT_TRUE(backdrop().GetComponentsInChildren<Collider>(true).empty());
  EXPECT_TRUE(backdrop().GetComponentsInChildren<PlanarReflection>(true).empty());
  EXPECT_EQ(PlanarReflection::allEnabled().size(),
            1u + static_cast<size_t>(RoomManager::Instance->maxRooms))
      << "the machine's floor and each room slot's";
  for (const Transform* part : backdrop().GetComponentsInChildren<Transform>(true)) {
    EXPECT_EQ(part->gameObject()->layer(), backdrop().layer());
    EXPECT_LE(part->gameObject()->components().size(), 3u) << part->gameObject()->name;
  }
}

TEST_F(Backdrop, FollowsTheThingGroupsAndRebuildsOnlyOnAChange) {
  const int empty = DrawnTriangles(backdrop());
  DataUser::data->things_done[0] = 3;
  SessionData::data->NewThing = true;
  RoomManager::Instance->LoadRoom(0);  // the same room: only the new thing is revealed
  const int withThing = DrawnTriangles(backdrop());
  EXPECT_GT(withThing, empty);
  EXPECT_EQ(withThing, DrawnTriangles(*room0().gameObject()));

  // Back at the menu with nothing new: the same merged meshes stay.
  const Ref<Transform> first(backdrop().transform()->GetChild(0));
  RoomManager::Instance->LoadRoom(0);
  EXPECT_TRUE(first) << "rebuilt with nothing changed";
  EXPECT_EQ(DrawnTriangles(backdrop()), withThing);
}

TEST_F(Backdrop, ALevelSeesTheRoomsCornerAboveTheMachineAndTheMenuNone) {
  Step(2);  // the menu camera reaches the room
  const Camera& menu = *Camera::main();
  // Every merged mesh lies wholly below the menu's view, so the menu draws none of it.
  for (const MeshRenderer* part : backdrop().GetComponentsInChildren<MeshRenderer>()) {
    const Bounds b = part->bounds();
    for (int corner = 0; corner < 8; ++corner) {
      const Vector3 sign((corner & 1) ? 1 : -1, (corner & 2) ? 1 : -1, (corner & 4) ? 1 : -1);
      EXPECT_LT(menu.WorldToViewportPoint(b.center + sign * b.extents).y, 0.0f);
    }
  }

  StartLevel();
  Step(10);
  const Camera& level = *Camera::main();
  const float fogEnd = Shader::GetGlobalFloat("_FogEnd");
  ASSERT_GT(fogEnd, 0.0f);
  // The walls' corner, from the floor to half their height, in the upper part of the view
  // above the machine, near enough that the fog leaves it readable.
  for (const Vector3& local : {Vector3(-22, 0, -22), Vector3(-22, 13, -22)}) {
    const Vector3 world = InLevel(local);
    const Vector3 seen = level.WorldToViewportPoint(world);
    EXPECT_GT(seen.x, 0.3f);
    EXPECT_LT(seen.x, 0.7f);
    EXPECT_GT(seen.y, 0.65f);
    EXPECT_LT(seen.y, 1.0f);
    EXPECT_LT(glm::length(world - level.transform()->position()), 0.9f * fogEnd);
    EXPECT_LT(seen.z, level.farClipPlane);
  }
  // The room's floor stays below the machine's catch tray, clear of anything that falls.
  const Transform* tray = GameLevel::Instance->transform()->Find("Tray");
  ASSERT_NE(tray, nullptr);
  EXPECT_LT(InLevel({0, 0, 0}).y, tray->position().y - 10.0f);
  // The machine's floor does not mirror the room: a mirror pass of its own would cost draws.
  const auto* mirror =
      GameLevel::Instance->transform()->Find("Floor")->GetComponent<PlanarReflection>();
  EXPECT_EQ(mirror->reflectLayers & (1 << backdrop().layer()), 0);
}

}  // namespace
