#pragma once
// The level stage: the pusher machine in front of the room with its plate, the hand that
// carries and drops coins, the catch-zone arrangements, the cup and the camera targets. For
// each level it loads the level resource under itself, places the start coins, wires the
// things into physics and the camera, and then moves the hand after the player's aim.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/base/Math.h"
#include "platform/render/Material.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

template <typename T>
class TypeInfo;
class Animator;
class GameObject;
class ItemPos;
class LevelInfo;
class PusherMove;
class RoomThing;

class GameLevel : public Behaviour {
 public:
  static inline Ref<GameLevel> Instance;

  // Set up in the scene.
  std::vector<Ref<GameObject>> Catches;
  std::vector<Ref<Transform>> gameTargets;
  Ref<Transform> coinInstanceTransform;
  float maxPutOffset = 23.5f;
  Ref<GameObject> obj_cup;
  // The machine's materials, and the looks one of which each level gives them.
  std::vector<AssetRef<Material>> mats_pusher;
  std::vector<AssetRef<Texture>> tex_pushers;

  // Filled at run time.
  Ref<Transform> thisTransform;
  Ref<PusherMove> pusher;
  Ref<Animator> anim_hand;
  bool isInput = false;
  int playHold = 0;
  int playDrop = 0;
  std::string loadPath;
  std::function<void()> OnceLoaded;
  std::function<void()> OnLoadFailed;
  Ref<GameObject> obj_lvl;
  std::vector<Ref<RoomThing>> things;
  std::vector<Ref<ItemPos>> coinPoses;
  Ref<LevelInfo> lvlInfo;
  Vector3 moveHand{0, 0, 0};
  Vector3 dropPos{0, 0, 0};
  float curMoveX = 0;
  float tarMoveX = 0;
  float viewPriority = 1.0f;
  // What the game flow reads back: input closed since the level began, pusher and things frozen.
  bool inputStopped = false;
  bool isPaused = false;

  void Awake() override;
  void Update() override;

  // `onFail` runs when neither the level nor the room's first level could be loaded.
  void LoadGameLevel(std::function<void()> onLoad, std::function<void()> onFail = {});
  void UpdateInput(float value);
  void SetInput();
  void StopInput();
  void Begin();
  void Pause();

  static void Reflect(TypeInfo<GameLevel>& t);

 private:
  void RequestLoad();
  void OnLevelLoaded(uint32_t request, GameObject* instance, bool ok);
  std::string FirstLevelPath() const;
  void PickCatches();
  void FrameCamera();

  // Only the newest request's result is kept; an older one that arrives late is unloaded.
  uint32_t request_ = 0;
  std::string askedPath_;  // the path LoadGameLevel asked for, before any fallback
};
