#pragma once
// The room catalogue: one base room per slot, loaded one after another under this object at
// start-up and dressed with their materials; then the current room's content, the camera
// aimed at it and the menu. Also the room-selection screen's operations.

#include <vector>

#include "core/StaticData.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

template <typename T>
class TypeInfo;
class GameObject;
class RoomMain;
class Text;

class RoomManager : public Behaviour {
 public:
  static inline Ref<RoomManager> Instance;
  static constexpr int kUnlockPrice = 25;
  static constexpr int kLowestUnlockPrice = 424242225;
  static constexpr float kCameraRadius = 18.0f;

  // The number of slots: the tuning's MaxRooms; tests set another count before waking.
  int maxRooms = StaticData::MaxRooms;

  Ref<Transform> thisTransform;
  std::vector<Ref<GameObject>> obj_base_rooms;
  // Index = room id.
  std::vector<Ref<RoomMain>> rooms;
  int loadingID = 0;
  int loadingBaseFinishID = 0;
  int loadedRoomID = -1;
  bool isOpened = false;
  // Set in the scene.
  std::vector<Ref<Text>> texts;
  Ref<Text> text_room;

  bool IsOpened() const { return isOpened; }
  // Open: the player's current room, or one unlocked with gems.
  static bool IsRoomOpen(int id);

  void Awake() override;
  void PrepareBaseRooms();
  void LoadBaseRooms();
  void LoadBaseRoomFinished();
  void LoadRoom(int id);
  void LoadRoomDone();
  int GetThingsCount(int roomID) const;
  void RefreshRoomReflection();
  // The gems the unlock screen waits for: a room's price while a room is still locked, else a
  // sum no player reaches (a single room has nothing to offer).
  int GetLowestUnlockPrice() const;

  void ShowRoomSelection();
  void HideRoomSelection();
  void NextRoom();
  void PrevRoom();
  void SelectRoom(int id);
  void UnlockRoom();
  void UnlockSuccess();
  void RefreshRoomInfo();

  static void Reflect(TypeInfo<RoomManager>& t);

 private:
  void OnBaseRoomLoaded(GameObject* instance, bool ok);
  // Back to the game flow, which loads the current room: the delayed step of closing the
  // selection screen.
  void LoadCurrentRoom();
  RoomMain* Slot(int id) const;
};
