// The pointer reaches the interface: a scripted press and release over a Button in a loaded
// scene calls the method it is bound to, as a player's tap would; a disabled EventSystem
// receives nothing.

#include "InputFixture.h"
#include "platform/assets/SceneManager.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Time.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UITestTools.h"

namespace {

class TapCounter : public Behaviour {
 public:
  int taps = 0;
  int tapFrame = -1;
  void Tap() {
    ++taps;
    tapFrame = Time::frameCount;
  }
  static void Reflect(TypeInfo<TapCounter>& t) { t.Method("Tap", &TapCounter::Tap); }
};

}  // namespace

PT_REGISTER_COMPONENT(TapCounter, Behaviour);

namespace {

class PointerForwardingTest : public InputFixture {
 protected:
  PointerForwardingTest() {
    LoadScene(R"({ "objects": [
      { "name": "EventSystem", "components": [ { "type": "EventSystem" } ] },
      { "name": "Logic", "components": [ { "type": "TapCounter" } ] },
      { "name": "Canvas", "components": [ { "type": "RectTransform" }, { "type": "Canvas" } ],
        "children": [ { "name": "Play", "components": [
          { "type": "RectTransform", "anchoredPosition": [0, -400], "sizeDelta": [400, 160] },
          { "type": "Image" },
          { "type": "Button", "onClick": [
            { "target": { "ref": "Logic" }, "type": "TapCounter", "method": "Tap" } ] } ] } ] } ] })");
    Frame();
    EXPECT_TRUE(UITestTools::ScreenCenter(*Find("Canvas/Play"), play));
  }
  static GameObject* Find(const char* path) { return SceneManager::GetActiveScene()->Find(path); }
  static TapCounter& Counter() { return *Find("Logic")->GetComponent<TapCounter>(); }
  static int Taps() { return Counter().taps; }

  Vector2 play{0.0f};
};

TEST_F(PointerForwardingTest, PressAndReleaseOverAButtonClicksIt) {
  // The anchored offset is added to the screen's middle: (1080 / 2, 1920 / 2 - 400) = (540, 560).
  EXPECT_EQ(play, Vector2(540, 560)) << "bottom-left origin: below the middle is a smaller y";
  script->Press(play);
  Frame();
  EXPECT_TRUE(EventSystem::current->pointerPressed());
  EXPECT_EQ(Taps(), 0) << "a click needs the release";
  // The button is 400 x 160, so it reaches 200 and 80 from its centre. A drift of (20, 10) stays
  // inside and the click still counts.
  script->Move(play + Vector2(20, 10));
  Frame();
  script->Release();
  Frame();
  EXPECT_FALSE(EventSystem::current->pointerPressed());
  EXPECT_EQ(Taps(), 1);

  // A press and release within one frame still clicks, a frame later.
  script->Press(play);
  script->Release();
  // The first frame delivers only the press; the release follows in the next one, which is why the
  // count rises late.
  Frame();
  EXPECT_EQ(Taps(), 1);
  Frame();
  EXPECT_EQ(Taps(), 2);

  // Released away from the button: no click.
  script->Press(play);
  Frame();
  // The button covers y 480 to 640, so 1500 is well outside it when the finger lifts.
  script->Move({540, 1500});
  Frame();
  script->Release();
  Frame();
  EXPECT_EQ(Taps(), 2);
  EXPECT_FALSE(EventSystem::current->pointerPressed());
}

TEST_F(PointerForwardingTest, OnlyThePointerFingerPresses) {
  script->Press({100, 1800}, 0);  // over nothing
  Frame();
  // Finger 0 is still held elsewhere and stays the pointer, so this press on the button must not
  // reach it.
  script->Press(play, 1);
  Frame();
  script->Release(1);
  // Two frames leave room for a delayed click to show up before the count is checked.
  Frame(2);
  EXPECT_EQ(Taps(), 0) << "a second finger is not the pointer";
  // The pointer counts as pressed even though finger 0 is over nothing.
  EXPECT_TRUE(EventSystem::current->pointerPressed());
  script->Release(0);
  Frame();
  EXPECT_FALSE(EventSystem::current->pointerPressed());
}

TEST_F(PointerForwardingTest, DisabledEventSystemReceivesNothing) {
  // `current` keeps pointing at the disabled system, which is how the test can switch it on again
  // below.
  EventSystem::current->enabled = false;
  script->Press(play);
  Frame();
  EXPECT_FALSE(EventSystem::current->pointerPressed());
  script->Release();
  Frame(2);
  EXPECT_EQ(Taps(), 0);

  EventSystem::current->enabled = true;
  script->Press(play);
  script->Release();
  Frame(2);
  // Exactly one: the tap made while the system was disabled is lost, not stored up and delivered
  // on enabling.
  EXPECT_EQ(Taps(), 1);
}

// The interface takes each input frame's pointer once, first in the frame: a click runs before
// the clocks move, and frames the input did not advance send nothing again.
TEST_F(PointerForwardingTest, ThePointerIsReadOnceAtTheStartOfItsFrame) {
  script->Press(play);
  Frame();
  script->Release();
  const int before = Time::frameCount;
  Frame();
  EXPECT_EQ(Taps(), 1);
  EXPECT_EQ(Counter().tapFrame, before) << "the click ran after the frame had begun";

  script->Press(play);
  Frame();
  PlayerLoop::Frame(1.0f / 60.0f);  // no input update: the press is not seen twice
  script->Release();
  Frame();
  EXPECT_EQ(Taps(), 2);
  EXPECT_FALSE(EventSystem::current->pointerPressed());
}

}  // namespace
