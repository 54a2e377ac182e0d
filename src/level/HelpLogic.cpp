/*
 * Opens the Help screen, plays its animation and times how long it stays. Show turns updates on,
 * and each way of closing ends in Hide, which turns them off again, so no frame time is spent
 * while the hint is down.
 */
#include "level/HelpLogic.h"

#include "core/SessionData.h"
#include "core/UIManager.h"
#include "platform/anim/Animator.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Time.h"
#include "save/DataProgress.h"
#include "sound/AudioManager.h"

void HelpLogic::Awake() {
  Instance = this;
  enabled = false;
}

void HelpLogic::Show() {
  SessionData* session = SessionData::data.get();
  const DataProgress* progress = DataProgress::data.get();
  if (session == nullptr) return;
  // Missing progress data counts as no level finished.
  const int finished = progress != nullptr ? static_cast<int>(progress->lvl_finish) : 0;
  // show_help counts earlier showings, including those to a new player: 0 and 1 let the hint
  // through, 2 stops it.
  if (finished != 0 && session->show_help > 1) return;
  isHelp = true;
  session->show_help += 1;
  UIManager::ShowUI(UIManager::id::Help);
  ShowHelp();
  enabled = true;
}

void HelpLogic::ShowHelp() {
  if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayWhoosh();
  if (Animator* anim = anim_go.get()) anim->Play("show", 0, 0.0f);
  // Restarting the animation also restarts the full five seconds.
  timer_help = 0.0f;
}

void HelpLogic::Update() {
  if (!isHelp) return;
  timer_help += Time::deltaTime;
  if (timer_help > hide_help) Hide();
}

void HelpLogic::TrackHelp() {
  if (isHelp) Hide();
}

void HelpLogic::HideHelp() {
  Hide();
}

void HelpLogic::Hide() {
  isHelp = false;
  UIManager::HideUI(UIManager::id::Help);
  enabled = false;
}

void HelpLogic::Reflect(TypeInfo<HelpLogic>& t) {
  t.Field("anim_go", &HelpLogic::anim_go)
      .Method("HideHelp", &HelpLogic::HideHelp)
      .Method("ShowHelp", &HelpLogic::ShowHelp);
}

PT_REGISTER_COMPONENT(HelpLogic, Behaviour);
