// The press squash of buttons: held, a button eases smaller; released, it springs back.

#include "menus/PressSquash.h"
#include "platform/assets/SceneManager.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UITestTools.h"
#include "support/EngineFixture.h"

namespace {

// Builds a small scene with an event system, a canvas and one button, and presses the button
// through the event system at its centre on the screen. The button's horizontal scale, read after
// a number of frames, shows how far the squash has come. SetUp must find the button and its centre
// first, since each press is aimed there.
class Squash : public EngineFixture {
 protected:
  void SetUp() override {
    LoadScene(R"({ "objects": [
      { "name": "EventSystem", "components": [ { "type": "EventSystem" } ] },
      { "name": "Canvas", "components": [ { "type": "RectTransform" }, { "type": "Canvas" } ],
        "children": [ { "name": "Button", "components": [
          { "type": "RectTransform", "sizeDelta": [400, 200] }, { "type": "Image" },
          { "type": "Button" }, { "type": "PressSquash", "pressedScale": 0.9 } ] } ] } ] })");
    button = SceneManager::GetActiveScene()->Find("Canvas/Button");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(UITestTools::ScreenCenter(*button, centre));
  }
  float Scale() { return button->transform()->localScale().x; }

  GameObject* button = nullptr;
  Vector2 centre;
};

TEST_F(Squash, HeldItShrinksReleasedItSpringsBack) {
  Step(2);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  EventSystem::current->OnPointerDown(centre);
  Step(30);
  // The easing only has to come close to the pressed scale of 0.9, while the release must end at
  // exactly 1.
  EXPECT_NEAR(Scale(), 0.9f, 0.003f);
  EventSystem::current->OnPointerUp(centre);
  Step(30);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

}  // namespace
