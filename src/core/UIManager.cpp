/*
 * Collects the screens under this object once, hides them all, then shows or hides one at a time
 * by number. The number is a position in a class-wide list, so hierarchy order and the enumeration
 * must agree. Overlay and Loading also hold back the player's input.
 */
#include "core/UIManager.h"

#include "controls/ControlManager.h"
#include "core/UIAnimation.h"
#include "platform/base/Debug.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasScaler.h"

namespace {

// Gives null, with a warning, for a number beyond the list or an empty entry; callers then skip
// the screen.
UIAnimation* Screen(UIManager::id uiID) {
  const size_t index = static_cast<size_t>(uiID);
  UIAnimation* screen = index < UIManager::uiAnim.size() ? UIManager::uiAnim[index].get() : nullptr;
  if (screen == nullptr) Debug::LogWarning("UIManager: no screen ", static_cast<int>(uiID));
  return screen;
}

bool StopsInput(UIManager::id uiID) {
  return uiID == UIManager::id::Overlay || uiID == UIManager::id::Loading;
}

}  // namespace

void UIManager::Awake() {
  // Only active screens count, so every screen object must stay active: screens hide by
  // animation and by switching components off.
  uiAnim.clear();
  uiScale.clear();
  for (UIAnimation* screen : GetComponentsInChildren<UIAnimation>(false)) {
    uiAnim.emplace_back(screen);
    // A screen without a scaler still adds an empty entry, which SetScreen skips.
    uiScale.emplace_back(screen->GetComponent<CanvasScaler>());
  }
  if (uiAnim.size() != kScreenCount) {
    Debug::LogWarning("UIManager: ", uiAnim.size(), " screens under ", gameObject()->name,
                      ", expected ", kScreenCount);
  }
  for (const Ref<UIAnimation>& screen : uiAnim) {
    // These calls go straight to the screens, so hiding Overlay and Loading here does not pause
    // input.
    screen->InitUIAnimation();
    screen->HideUI(true);
  }
}

void UIManager::ShowUI(id uiID, bool prewarmed) {
  if (StopsInput(uiID) && ControlManager::Instance) ControlManager::Instance->StopInput();
  if (UIAnimation* screen = Screen(uiID)) screen->ShowUI(prewarmed);
}

void UIManager::HideUI(id uiID, bool prewarmed) {
  if (StopsInput(uiID) && ControlManager::Instance) ControlManager::Instance->PauseInput(0.15f);
  if (UIAnimation* screen = Screen(uiID)) screen->HideUI(prewarmed);
}

void UIManager::SetScreen(bool isTab) {
  for (const Ref<CanvasScaler>& scaler : uiScale) {
    if (scaler) scaler->matchWidthOrHeight = isTab ? 1.0f : 0.0f;
  }
}

PT_REGISTER_COMPONENT(UIManager, Behaviour);
