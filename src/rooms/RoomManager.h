#pragma once
// The room catalogue and loader. For now it answers the game flow on the next frame, as the
// asynchronous room loads will, with the things count of each room set in the scene.

#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

template <typename T>
class TypeInfo;

class RoomManager : public Behaviour {
 public:
  static inline Ref<RoomManager> Instance;

  std::vector<int> things_count{5};
  int loaded_room = -1;

  void Awake() override;
  void PrepareBaseRooms();
  void LoadRoom(int id);
  int GetThingsCount(int room) const;

  static void Reflect(TypeInfo<RoomManager>& t);

 private:
  void BaseRoomsReady();
  void RoomReady();
};
