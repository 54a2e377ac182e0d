/*
 * Finds the UIAnimation on its own object in the UI manager's list and hides the screen whose id
 * equals the position found.
 */
#include "menus/ScreenClose.h"

#include "core/UIAnimation.h"
#include "core/UIManager.h"
#include "menus/ScreenKit.h"
#include "platform/base/Debug.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "sound/AudioManager.h"

void ScreenClose::Close() {
  const UIAnimation* screen = GetComponent<UIAnimation>();
  for (size_t i = 0; i < UIManager::uiAnim.size(); ++i) {
    // The null test keeps an object without a UIAnimation from matching an empty entry of the
    // list.
    if (screen != nullptr && UIManager::uiAnim[i].get() == screen) {
      PlayInterface(InterfaceSound::close);
      // The position is cast straight to an id, so the list must stay in the order of the enum.
      UIManager::HideUI(static_cast<UIManager::id>(i));
      return;
    }
  }
  Debug::LogWarning("ScreenClose: ", gameObject()->name, " is not a screen of the UI root");
}

void ScreenClose::Reflect(TypeInfo<ScreenClose>& t) {
  t.Method("Close", &ScreenClose::Close);
}

PT_REGISTER_COMPONENT(ScreenClose, Behaviour);
