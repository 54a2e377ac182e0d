#pragma once
// One room slot: the base room instance standing at its place in the world, dressed with the
// room's three materials (edge, floor, wall, in that order), and the room's content loaded into
// it with its thing groups. A missing material or content falls back to room 0's; when room 0's
// material is missing too the slot stops with an error and never reports back, when room 0's
// content is, the bare room reports back without any. A room without a folder of its own is
// not in this build: its slot quietly takes room 0's.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

template <typename T>
class TypeInfo;
class GameObject;
class Material;
class MeshRenderer;
class PlanarReflection;
class RoomThingGroup;

class RoomMain : public Behaviour {
 public:
  enum class RoomMatNames { edge = 0, floor = 1, wall = 2 };
  static constexpr int kMaterialCount = 3;
  // Distance between neighbouring slots along the world x axis.
  static inline float room_offset = 64.0f;
  static constexpr float kSlotHeight = 2048.0f;
  static constexpr float kSlotTurn = 135.0f;

  int id = 0;
  std::vector<Ref<RoomThingGroup>> thingGroups;
  Ref<Transform> thisTransform;
  // The base room's renderers in hierarchy order; the first three take the materials.
  std::vector<Ref<MeshRenderer>> rends;
  int matLoadID = 0;
  Ref<PlanarReflection> reflectionRoom;
  std::function<void()> onRoomLoadDone;
  // The content loaded into this slot last; replaced when the slot loads content again.
  Ref<GameObject> obj_content;

  static const char* MaterialName(int index);
  // `StaticData.RoomPath` + room + rest: "Rooms/room3/room".
  static std::string RoomResource(int room, const std::string& rest);
  // Whether the build ships the room: room 0 always, any other when its folder is there.
  static bool IsInBuild(int room);

  void Awake() override;
  void PrepareRoom(int newID);
  void LoadMaterials();
  void LoadRoom(std::function<void()> done);
  void RefreshReflection();
  int getThingsCount() const;
  void ShowNewThing();

  static void Reflect(TypeInfo<RoomMain>& t);

 private:
  // This room's resource when the room is in the build, else room 0's.
  std::string OwnOrFirstRoom(const std::string& rest) const;
  void RequestMaterial(const std::string& path);
  void OnMaterialLoaded(const std::string& path, std::shared_ptr<Material> material, bool ok);
  void RequestContent(const std::string& path);
  void OnContentLoaded(const std::string& path, GameObject* instance, bool ok);
  void MaterialsDone();
  // The player's `things_done` entry of this room (0 without saves).
  int ThingsDone() const;
};
