#pragma once
// Whether a screen of the game's UI root is showing: its animator plays "show".

#include "core/UIAnimation.h"
#include "core/UIManager.h"
#include "platform/anim/Animator.h"

inline bool IsShown(UIManager::id screen) {
  const UIAnimation* ui = UIManager::uiAnim[static_cast<size_t>(screen)].get();
  const Animator* anim = ui != nullptr ? ui->anim.get() : nullptr;
  return anim != nullptr && anim->GetCurrentAnimatorStateInfo(0).IsName("show");
}
