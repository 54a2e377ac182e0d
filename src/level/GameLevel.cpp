/*
 * Runs one level after another on the same stage. LoadGameLevel clears the last level and requests
 * the next; OnLevelLoaded takes the result or falls back to the room's first level, then sets up
 * coins, camera and hand and calls the caller back. Aim and motion are separate: UpdateInput
 * stores the aim in tarMoveX and dropPos, Update glides the hand after tarMoveX, and SetInput
 * drops at dropPos. Begin starts the plate, and Pause stops it together with the things.
 */
#include "level/GameLevel.h"

#include <algorithm>
#include <utility>

#include "core/SessionData.h"
#include "core/StaticData.h"
#include "level/CoinsInstance.h"
#include "level/ItemPos.h"
#include "level/LevelInfo.h"
#include "level/PusherMove.h"
#include "level/RoomThing.h"
#include "level/TrayCount.h"
#include "platform/anim/Animator.h"
#include "platform/base/Debug.h"
#include "platform/physics/Physics.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/PlanarReflection.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Random.h"
#include "platform/scene/Time.h"
#include "rooms/ObjectManager.h"
#include "save/DataCurrency.h"
#include "save/DataProgress.h"
#include "save/DataUser.h"
#include "view/CameraFollow.h"

namespace {

constexpr float kHandSpeed = 15.0f;
constexpr float kStageTargetRadius = 24.0f;
constexpr float kThingRadius = 20.0f;

}  // namespace

void GameLevel::Awake() {
  Instance = this;
  thisTransform = transform();
  pusher = GetComponentInChildren<PusherMove>(true);
  if (Transform* hand = coinInstanceTransform.get()) {
    anim_hand = hand->gameObject()->GetComponentInChildren<Animator>(true);
    const Vector3 at = hand->position();
    // Height and depth stay as the scene placed the hand. Later only x changes: Update writes it
    // for moveHand, UpdateInput for dropPos.
    moveHand = Vector3(0, at.y, at.z);
    dropPos = moveHand;
  } else {
    Debug::LogWarning("GameLevel: no hand (coinInstanceTransform) on ", gameObject()->name);
  }
}

void GameLevel::Update() {
  // Covers a share of the remaining distance each frame, so the hand slows as it nears the aim: at
  // 60 frames a second the share is 15 / 60, a quarter.
  curMoveX = Math::Lerp(curMoveX, tarMoveX, kHandSpeed * Time::deltaTime);
  moveHand.x = curMoveX;
  if (Transform* hand = coinInstanceTransform.get()) hand->SetPosition(moveHand);
}

std::string GameLevel::FirstLevelPath() const {
  const int room = DataUser::data ? static_cast<int>(DataUser::data->cur_room) : 0;
  return std::string(StaticData::LevelPath) + std::to_string(room) + "/lvl0";
}

void GameLevel::LoadGameLevel(std::function<void()> onLoad, std::function<void()> onFail) {
  if (!tex_pushers.empty()) {
    // One look is drawn for the whole machine, so its materials match. The index must stay below
    // the size, which relies on Range leaving out its upper bound.
    const auto& look =
        tex_pushers[static_cast<size_t>(Random::Range(0, static_cast<int>(tex_pushers.size())))];
    for (const AssetRef<Material>& material : mats_pusher) {
      if (Material* m = material.get()) {
        m->mainTexture = look.asset;
        m->MarkChanged();
      }
    }
  }
  OnceLoaded = std::move(onLoad);
  OnLoadFailed = std::move(onFail);
  SessionData* session = SessionData::data.get();
  if (session != nullptr && session->LevelType == SessionData::LvlType::bonus) {
    const int bonus = DataProgress::data ? static_cast<int>(DataProgress::data->lvl_bonus_id) : 0;
    loadPath = std::string(StaticData::BonusPath) + std::to_string(bonus);
  } else {
    // Room 2 and thing 3 give the LevelPath prefix followed by "2/lvl3". Missing save or session
    // data counts as 0.
    const int room = DataUser::data ? static_cast<int>(DataUser::data->cur_room) : 0;
    const int thing = session != nullptr ? static_cast<int>(session->CurThing) : 0;
    loadPath =
        std::string(StaticData::LevelPath) + std::to_string(room) + "/lvl" + std::to_string(thing);
  }
  askedPath_ = loadPath;
  // The lists below refer to parts of the old level, so they are emptied along with it; a Pause
  // while the next level loads then finds no things to freeze.
  ObjectManager::UnloadSceneObject(obj_lvl.get());
  obj_lvl = nullptr;
  things.clear();
  coinPoses.clear();
  lvlInfo = nullptr;
  RequestLoad();
}

void GameLevel::RequestLoad() {
  const uint32_t request = ++request_;
  // The load may finish after this stage is gone. The callback therefore checks the reference
  // first, and unloads an instance that has no stage left to own it.
  Ref<GameLevel> self(this);
  ObjectManager::LoadSceneObject(loadPath, transform(),
                                 [self, request](GameObject* instance, bool ok) {
                                   if (self) {
                                     self->OnLevelLoaded(request, instance, ok);
                                   } else {
                                     ObjectManager::UnloadSceneObject(instance);
                                   }
                                 });
}

void GameLevel::OnLevelLoaded(uint32_t request, GameObject* instance, bool ok) {
  // Two quick loads make requests 1 and 2. When 1 arrives, request_ is already 2, so its instance
  // goes and the state meant for request 2 stays untouched.
  if (request != request_) {
    ObjectManager::UnloadSceneObject(instance);
    return;
  }
  if (!ok || instance == nullptr) {
    Debug::LogWarning("Game level failed to load. Path: ", loadPath);
    const std::string fallback = FirstLevelPath();
    // Also true when the first level was the one asked for, so that path is not tried a second
    // time.
    if (loadPath == fallback) {
      // The room's first level is missing too: retrying would fail the same way every frame,
      // so the caller takes the player on.
      Debug::LogError("GameLevel: no level could be loaded. Paths: ", askedPath_, " and ",
                      fallback);
      const std::function<void()> failed = OnLoadFailed;
      if (failed) failed();
      return;
    }
    loadPath = fallback;
    RequestLoad();
    return;
  }

  obj_lvl = instance;
  for (RoomThing* thing : instance->GetComponentsInChildren<RoomThing>())
    things.push_back(thing);
  for (ItemPos* pos : instance->GetComponentsInChildren<ItemPos>())
    coinPoses.push_back(pos);
  // The machine floor's mirror now shows the level's pieces.
  if (PlanarReflection* mirror = GetComponentInChildren<PlanarReflection>()) mirror->Prepare();
  lvlInfo = instance->GetComponentInChildren<LevelInfo>();
  // Reads lvlInfo, so it has to follow the assignment above.
  PickCatches();
  if (TrayCount* tray = TrayCount::Instance.get()) tray->ResetCount();
  if (SessionData::data) SessionData::data->ThingsTotal = static_cast<int>(things.size());
  // PrepareCoins must have run by now, since it would destroy the coins placed here. Start coins
  // are of skin type 0, id 0, whichever skin the player uses.
  if (CoinsInstance* coins = CoinsInstance::Instance.get()) {
    for (const Ref<ItemPos>& pos : coinPoses) {
      if (pos && pos->thisTransform) coins->PlaceCoin(pos->thisTransform->position(), 0, 0);
    }
  }
  Physics::SyncTransforms();
  FrameCamera();
  if (GameObject* cup = obj_cup.get()) cup->SetActive(true);
  playHold = Animator::StringToHash("hold_cup");
  playDrop = Animator::StringToHash("drop_cup");
  if (Animator* anim = anim_hand.get()) {
    // A trigger still set from the last level would otherwise fire and pull the hand out of the
    // hold state.
    anim->ResetTrigger(playHold);
    anim->ResetTrigger(playDrop);
    anim->Play(playHold);
  }
  tarMoveX = 0;
  // Clears isInput as well, so the first aim in the new level counts as a new press and plays the
  // drop animation.
  StopInput();
  // A copy: the callback may start the next load, which replaces OnceLoaded.
  const std::function<void()> done = OnceLoaded;
  if (done) done();
}

void GameLevel::PickCatches() {
  int catchId = 0;
  if (LevelInfo* info = lvlInfo.get()) {
    catchId = info->CatchID;
  } else {
    Debug::LogWarning("GameLevel: level has no LevelInfo, using catch arrangement 0. Path: ",
                      loadPath);
  }
  // An id out of range matches no index in the loop below, so all arrangements are switched off:
  // with three of them, id 3 hides 0, 1 and 2.
  if (catchId < 0 || catchId >= static_cast<int>(Catches.size())) {
    Debug::LogWarning("GameLevel: CatchID ", catchId, " is outside the ", Catches.size(),
                      " catch arrangements. Path: ", loadPath);
  }
  for (size_t i = 0; i < Catches.size(); ++i) {
    if (GameObject* arrangement = Catches[i].get())
      arrangement->SetActive(static_cast<int>(i) == catchId);
  }
}

void GameLevel::FrameCamera() {
  const bool tablet = SessionData::data && SessionData::data->isTabScreen;
  CameraFollow* camera = CameraFollow::Instance.get();
  if (camera != nullptr) {
    camera->SetPosition(transform()->position());
    // Targets add up, so those of the last level must go before new ones are added.
    camera->RemoveTargets();
  }
  viewPriority = tablet ? 1.2f : 1.1f;
  if (camera != nullptr) {
    // Only the second stage target gets the raised priority, 1.2 on a tablet and 1.1 otherwise;
    // the rest get 1.
    for (size_t i = 0; i < gameTargets.size(); ++i)
      camera->AddTarget(gameTargets[i].get(), kStageTargetRadius, i == 1 ? viewPriority : 1.0f);
  }
  viewPriority = tablet ? 1.35f : 1.1f;
  // The loop runs even without a camera, because it also gives each thing its physics.
  for (const Ref<RoomThing>& thing : things) {
    RoomThing* t = thing.get();
    if (t == nullptr) continue;
    if (camera != nullptr) camera->AddTarget(t->transform(), kThingRadius, viewPriority);
    t->AddPhysics();
  }
}

void GameLevel::UpdateInput(float value) {
  DataUser* user = DataUser::data.get();
  DataCurrency* currency = DataCurrency::data.get();
  if (user == nullptr || currency == nullptr) return;
  const int type = user->coin_type, id = user->coin_id;
  // With no coin of the skin in use, the aim stays where it was and the hand keeps its pose.
  // Contains comes first, so At is asked only for an entry that exists.
  if (!currency->coins.Contains(type, id) || currency->coins.At(type, id) <= 0) return;
  // A press calls this repeatedly while the finger moves; isInput lets the animation trigger fire
  // only on the first call, until StopInput clears it.
  if (!isInput) {
    isInput = true;
    if (Animator* anim = anim_hand.get()) {
      anim->ResetTrigger(playHold);
      anim->SetTrigger(playDrop);
    }
  }
  // With maxPutOffset 23.5, a value of 30 becomes 23.5 and -30 becomes -23.5. The hand's target
  // and the drop point take the same result, so the hand ends up where coins fall.
  const float x = std::clamp(value, -maxPutOffset, maxPutOffset);
  tarMoveX = x;
  dropPos.x = x;
}

void GameLevel::SetInput() {
  // At the clamped aim, not where the gliding hand is now.
  if (CoinsInstance* coins = CoinsInstance::Instance.get()) coins->PutCoin(dropPos);
}

void GameLevel::StopInput() {
  // Set before the early return, so closing input is recorded even when no press was under way.
  inputStopped = true;
  if (!isInput) return;
  isInput = false;
  if (Animator* anim = anim_hand.get()) {
    anim->ResetTrigger(playDrop);
    anim->SetTrigger(playHold);
  }
}

void GameLevel::Begin() {
  inputStopped = false;
  isPaused = false;
  if (PusherMove* plate = pusher.get()) plate->BeginPusher();
}

// Coins are not touched here; CoinsInstance::PauseCoins freezes those.
void GameLevel::Pause() {
  isPaused = true;
  if (PusherMove* plate = pusher.get()) plate->PausePusher();
  for (const Ref<RoomThing>& thing : things) {
    if (thing) thing->Pause();
  }
}

void GameLevel::Reflect(TypeInfo<GameLevel>& t) {
  t.Field("Catches", &GameLevel::Catches)
      .Field("gameTargets", &GameLevel::gameTargets)
      .Field("coinInstanceTransform", &GameLevel::coinInstanceTransform)
      .Field("maxPutOffset", &GameLevel::maxPutOffset)
      .Field("obj_cup", &GameLevel::obj_cup)
      .Field("mats_pusher", &GameLevel::mats_pusher)
      .Field("tex_pushers", &GameLevel::tex_pushers);
}

PT_REGISTER_COMPONENT(GameLevel, Behaviour);
