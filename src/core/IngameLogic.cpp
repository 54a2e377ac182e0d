/*
 * Runs one attempt at a level, from the reset of its counters to the result screen. Caught things
 * arrive through VerifyFinish, lost ones through LooseThing, and an empty purse through NoCoins
 * and the timer in Update; all three paths end in LevelFinish. isFinished lets only the first
 * ending through, and BackToMenu uses the same flag, so leaving and finishing exclude each other.
 * The counts live in SessionData.
 */
#include "core/IngameLogic.h"

#include "analytics/ServiceManager.h"
#include "controls/ControlManager.h"
#include "core/CoreManager.h"
#include "core/LevelProgress.h"
#include "core/SessionData.h"
#include "core/StaticData.h"
#include "core/UIManager.h"
#include "economy/GameResults.h"
#include "level/CoinsInstance.h"
#include "level/GameLevel.h"
#include "level/HelpLogic.h"
#include "platform/base/Debug.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Time.h"
#include "save/DataCurrency.h"
#include "save/DataProgress.h"
#include "save/DataUser.h"
#include "view/CameraManager.h"

const char* IngameLogic::FinishResultName(FinishResult result) {
  switch (result) {
    case FinishResult::win:
      return "win";
    case FinishResult::no_coins:
      return "no_coins";
    case FinishResult::thing_loosed:
      return "thing_loosed";
    case FinishResult::not_all:
      return "not_all";
  }
  PT_ASSERT(false && "a FinishResult outside the enumeration");
  return "win";
}

void IngameLogic::Awake() {
  Instance = this;
}

void IngameLogic::BeginIngame() {
  if (ControlManager* control = ControlManager::Instance.get()) {
    // The mode is set before the pause, so a finger still resting when input reopens already
    // counts as an in-game press.
    control->SetInputID(ControlManager::InputType::ingame);
    control->PauseInput(0.15f);
  }
  UIManager::ShowUI(UIManager::id::IngameHUD);
  // Counts every start, including attempts that are later abandoned.
  if (DataProgress::data) DataProgress::data->lvl_start += 1;
  if (SessionData* s = SessionData::data.get()) {
    s->ThingsLoosed = 0;
    s->ThingsDone = 0;
    s->UsedCoins = 0;
    s->CatchGems = 0;
    s->IsFinished = false;
  }
  if (ServiceManager::Instance) ServiceManager::Instance->GameStart();
  if (CameraManager* camera = CameraManager::Instance.get()) {
    // The offset changes between switching the smoothing off and restoring it, so the order of
    // these three calls matters.
    camera->GameSceneSmooth(0.0f);
    camera->SetFollowOffset(StaticData::CameraGamePos, false, 2.0f);
    camera->RestoreGameSceneSmooth();
  }
  if (GameLevel::Instance) GameLevel::Instance->Begin();
  // Lets LevelFinish and BackToMenu act again for the new attempt.
  isFinished = false;
  isNoCoins = false;
  LevelProgress::Refresh();
  if (HelpLogic::Instance) HelpLogic::Instance->Show();
}

bool IngameLogic::ThingsAccountedFor() const {
  const SessionData* s = SessionData::data.get();
  // Lost and caught things both count: with 5 in total, 2 lost and 3 done end the level. Without a
  // session the answer is false, so nothing finishes.
  return s != nullptr && s->ThingsLoosed + s->ThingsDone >= s->ThingsTotal;
}

void IngameLogic::VerifyFinish() {
  LevelProgress::Refresh();
  // The last thing accounted for was caught: a win, even if others were lost before.
  if (ThingsAccountedFor()) LevelFinish(FinishResult::win);
}

void IngameLogic::LooseThing() {
  SessionData* s = SessionData::data.get();
  if (s == nullptr) return;
  s->ThingsLoosed += 1;
  if (ThingsAccountedFor()) {
    // Reached when the last thing is lost: of 3 things, 2 caught and 1 lost give not_all, while 3
    // lost give thing_loosed.
    LevelFinish(s->ThingsDone > 0 ? FinishResult::not_all : FinishResult::thing_loosed);
  }
}

void IngameLogic::NoCoins() {
  // Repeated reports must not restart the timer, or the level might never end.
  if (isNoCoins) return;
  isNoCoins = true;
  timer_no_coins = 0.0f;
  if (GameLevel::Instance) GameLevel::Instance->StopInput();
}

void IngameLogic::Update() {
  if (!isNoCoins) return;
  timer_no_coins += Time::deltaTime;
  // Once the delay has passed, the balance is checked every frame, not just once. isNoCoins stays
  // set, so if caught coins prolong the level, it ends on the first later frame with none left.
  if (timer_no_coins <= timer_no_coins_delay || isFinished) return;
  const DataUser* user = DataUser::data.get();
  const DataCurrency* currency = DataCurrency::data.get();
  if (user == nullptr || currency == nullptr) return;
  // Coins caught during the grace may be dropped again; the level ends once they are gone.
  const bool known = currency->coins.Contains(user->coin_type, user->coin_id);
  // A skin with no entry in the currency table counts as having no coins.
  if (!known || currency->coins.At(user->coin_type, user->coin_id) <= 0) {
    LevelFinish(FinishResult::no_coins);
  }
}

void IngameLogic::LevelFinish(FinishResult res) {
  if (isFinished) return;
  isFinished = true;
  if (SessionData::data) SessionData::data->IsFinished = true;
  // Stored before ShowResults is called, so the result is already in place when the screen opens.
  gameResult = res;
  if (GameLevel::Instance) GameLevel::Instance->StopInput();
  if (GameResults::Instance) GameResults::Instance->ShowResults(false);
}

void IngameLogic::BackToMenu() {
  if (isFinished) return;
  // Taken at once, not in LoadMenu, so that nothing can finish the level during the one-second
  // wait.
  isFinished = true;
  UIManager::ShowUI(UIManager::id::Loading);
  Invoke("LoadMenu", 1.0f);
}

void IngameLogic::LoadMenu() {
  // The coins and the level are paused before the room loads in their place.
  if (CoinsInstance::Instance) CoinsInstance::Instance->PauseCoins();
  if (GameLevel::Instance) GameLevel::Instance->Pause();
  if (ServiceManager::Instance) ServiceManager::Instance->GameCancel();
  if (CoreManager::Instance) CoreManager::Instance->LoadRoom();
}

void IngameLogic::ShowIngameHUD() {
  UIManager::ShowUI(UIManager::id::IngameHUD);
}

// Unlike BeginIngame, this keeps the session's counters and does not count a new start.
void IngameLogic::PrepareIngame() {
  isFinished = false;
  isNoCoins = false;
  LevelProgress::Refresh();
}

void IngameLogic::Reflect(TypeInfo<IngameLogic>& t) {
  t.Method("BackToMenu", &IngameLogic::BackToMenu)
      .Method("LoadMenu", &IngameLogic::LoadMenu)
      .Method("ShowIngameHUD", &IngameLogic::ShowIngameHUD)
      .Method("PrepareIngame", &IngameLogic::PrepareIngame);
}

PT_REGISTER_COMPONENT(IngameLogic, Behaviour);
