// The window's touches: SDL's normalised top-left positions become bottom-left pixels of the
// drawable, device finger ids become small ones, and losing focus cancels what is held.

#include "InputFixture.h"
#include "platform/input/SdlInput.h"

namespace {

TEST(SdlInputCoordinates, TopLeftNormalisedBecomesBottomLeftPixels) {
  struct Case {
    float x, y;
    int width, height;
    Vector2 expected;
  };
  const Case cases[] = {
      {0.0f, 0.0f, 1080, 1920, {0, 1920}},     // top-left corner
      {1.0f, 1.0f, 1080, 1920, {1080, 0}},     // bottom-right corner
      {0.5f, 0.25f, 1080, 1920, {540, 1440}},  // upper half stays upper
      {0.25f, 0.75f, 540, 960, {135, 240}},    // another drawable size
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SdlInput::ToScreen(c.x, c.y, c.width, c.height), c.expected)
        << c.x << ", " << c.y << " in " << c.width << " x " << c.height;
  }
}

class SdlInputTest : public InputFixture {
 protected:
  SdlInputTest() {
    auto backend = std::make_unique<SdlInput>(false);
    sdl = backend.get();
    Input::SetBackend(std::move(backend));
    sdl->SetDrawableSize(540, 960);
  }
  SdlInput* sdl = nullptr;
};

TEST_F(SdlInputTest, DeviceFingersBecomeSmallIdsAtDrawablePixels) {
  EXPECT_FALSE(Input::touchSupported) << "a mouse alone is no touch screen";
  sdl->FingerDown(-1, 0, 0.5f, 0.5f);                  // the mouse
  sdl->FingerDown(7, 0x7fff'ffff'ffffLL, 0.0f, 1.0f);  // a real finger, any id
  sdl->FingerMotion(7, 99, 0.2f, 0.2f);                // never went down: ignored
  Frame();
  ASSERT_EQ(Input::touchCount, 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(270, 480));
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(1).position, Vector2(0, 0));

  sdl->FingerMotion(-1, 0, 0.5f, 0.25f);
  sdl->FingerUp(-1, 0, 0.5f, 0.25f);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(270, 720));
  // The freed small id goes to the next finger down.
  sdl->FingerDown(7, 5, 1.0f, 0.0f);
  Frame();
  ASSERT_EQ(Input::touchCount, 2);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).position, Vector2(540, 960));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
}

TEST_F(SdlInputTest, CancelAllEndsEveryHeldFingerAsCanceled) {
  sdl->FingerDown(-1, 0, 0.5f, 0.5f);
  sdl->FingerDown(3, 1, 0.1f, 0.1f);
  Frame();
  sdl->CancelAll();
  sdl->FingerUp(-1, 0, 0.5f, 0.5f);  // SDL's late lift of a cancelled finger: ignored
  Frame();
  ASSERT_EQ(Input::touchCount, 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Frame();
  EXPECT_EQ(Input::touchCount, 0);
}

}  // namespace
