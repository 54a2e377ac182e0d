// Screens by identifier: show, hide, the delayed switch-off, input and canvas matching.

#include "controls/ControlManager.h"
#include "core/UIAnimation.h"
#include "core/UIManager.h"
#include "platform/anim/Animator.h"
#include "platform/assets/SceneManager.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITestTools.h"
#include "support/GameFixture.h"

namespace {

class ScreenSwitcher : public GameFixture {
 protected:
  void SetUp() override { Boot(); }
  // The screen list is indexed by the enum's value, so both must keep the same order.
  UIAnimation& Screen(UIManager::id id) { return *UIManager::uiAnim[static_cast<size_t>(id)]; }
  bool TextsOn(UIManager::id id) {
    // Lost references are skipped, and an empty list counts as on; a test that relies on this has
    // to check first that the screen has texts.
    for (const Ref<Text>& t : Screen(id).childTexts) {
      if (t && !t->enabled) return false;
    }
    return true;
  }
};

TEST_F(ScreenSwitcher, EveryScreenIsFoundInOrder) {
  ASSERT_EQ(UIManager::uiAnim.size(), 19u);
  EXPECT_EQ(Screen(UIManager::id::MenuMain).gameObject()->name, "MenuMain");
  EXPECT_EQ(Screen(UIManager::id::Loading).gameObject()->name, "Loading");
  EXPECT_EQ(Screen(UIManager::id::Overlay).gameObject()->name, "Overlay");
}

TEST_F(ScreenSwitcher, HideThenShowWithinTheDelayEndsShownWithComponentsOn) {
  const auto id = UIManager::id::Settings;
  ASSERT_FALSE(Screen(id).childTexts.empty());
  UIManager::ShowUI(id);
  Step(120);  // 2 s: shown, its own animator off, texts on
  EXPECT_FALSE(Screen(id).anim->enabled);
  EXPECT_TRUE(TextsOn(id));
  UIManager::HideUI(id);
  // Half a second, too short for the hide's switch-off, which must then not strike after the new
  // ShowUI.
  Step(30);
  UIManager::ShowUI(id);
  Step(120);
  EXPECT_TRUE(TextsOn(id));
  UIManager::HideUI(id);
  Step(120);
  EXPECT_FALSE(TextsOn(id));
  EXPECT_FALSE(Screen(id).anim->enabled);
}

TEST_F(ScreenSwitcher, ShowingTwicePostponesTheSwitchOff) {
  const auto id = UIManager::id::ShopMenu;
  UIManager::ShowUI(id);
  Step(60);  // 1 s
  UIManager::ShowUI(id);
  Step(60);  // 2 s after the first, 1 s after the second
  EXPECT_TRUE(Screen(id).anim->enabled);
  // 1.67 s after the second call. Going by the Settings test above, a switch-off counted from the
  // first call would already have come by 2 s.
  Step(40);
  EXPECT_FALSE(Screen(id).anim->enabled);
}

TEST_F(ScreenSwitcher, LoadingAndOverlayGateTheInput) {
  ControlManager& control = *ControlManager::Instance;
  // The gate is opened by hand so that the first closing can be seen.
  control.ControlActivate();
  for (auto id : {UIManager::id::Loading, UIManager::id::Overlay}) {
    UIManager::ShowUI(id);
    EXPECT_FALSE(control.ControlsActivation);
    UIManager::HideUI(id);
    EXPECT_FALSE(control.ControlsActivation);
    // The gate opens between 0.1 and 0.2 s after the hide, so the checks sit on either side.
    Step(6);  // 0.1 s
    EXPECT_FALSE(control.ControlsActivation);
    Step(6);
    EXPECT_TRUE(control.ControlsActivation);
  }
}

TEST_F(ScreenSwitcher, CanvasesMatchHeightOnTabletsAndWidthOnPhones) {
  // Called directly, so the result does not depend on the test's screen size.
  UIManager::SetScreen(true);
  for (const Ref<CanvasScaler>& s : UIManager::uiScale) {
    ASSERT_TRUE(s);
    EXPECT_EQ(s->matchWidthOrHeight, 1.0f);
  }
  UIManager::SetScreen(false);
  for (const Ref<CanvasScaler>& s : UIManager::uiScale)
    EXPECT_EQ(s->matchWidthOrHeight, 0.0f);
}

TEST_F(ScreenSwitcher, AHiddenScreenLetsTapsThroughToTheOneBelow) {
  const GameObject* play = SceneManager::GetActiveScene()->Find("UI/MenuMain/Play");
  ASSERT_NE(play, nullptr);
  Vector2 at;
  ASSERT_TRUE(UITestTools::ScreenCenter(*play, at));
  auto topmost = [&] {
    const std::vector<GameObject*> hits = EventSystem::current->RaycastAll(at);
    return hits.empty() ? nullptr : hits.front();
  };
  UIManager::ShowUI(UIManager::id::Overlay);
  Step(30);
  EXPECT_EQ(topmost()->name, "Blocker");
  UIManager::HideUI(UIManager::id::Overlay);
  // No step lies between the hide and this check, so the screen must let taps through at once, not
  // when its delayed switch-off comes. The hit may be the button or a direct child of it.
  EXPECT_TRUE(topmost() == play || topmost()->transform()->parent() == play->transform());
}

}  // namespace
