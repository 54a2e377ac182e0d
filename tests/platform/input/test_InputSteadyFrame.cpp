// Input frames allocate nothing once running: touches advancing, a drag over buttons and
// presses and releases forwarded to the interface. This program counts every allocation.

#include <gtest/gtest.h>

#include "support/AllocationCounter.h"

#include <array>

#include "platform/assets/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/SdlInput.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/PlayerLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

// Plays the same touch sequence twice over four buttons, first to let buffers grow and then to
// check that nothing more is allocated. Play is written against press, move and release callables,
// so one sequence drives both the scripted backend and the SDL one. Click counts prove that the
// touches really reached the buttons.
constexpr float kFrame = 1.0f / 60.0f;

void Frame() {
  Input::Update(kFrame);
  PlayerLoop::Frame(kFrame);
}

class InputSteadyFrame : public ::testing::Test {
 protected:
  InputSteadyFrame() {
    SceneManager::Shutdown();
    PlayerLoop::Reset();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 4; ++i) {
      GameObject* b = GameObject::Create("Button", canvas->transform());
      auto* rt = b->AddComponent<RectTransform>();
      // Centres lie at -600, -200, 200 and 600 from the middle of a 1920-high screen, so at 360,
      // 760, 1160 and 1560 in the pixels Play presses.
      rt->anchoredPosition = {0.0f, -600.0f + 400.0f * static_cast<float>(i)};
      rt->sizeDelta = {600, 200};
      b->AddComponent<Image>();
      b->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
    }
  }
  ~InputSteadyFrame() override {
    Input::Reset();
    SceneManager::Shutdown();
  }

  int clicks = 0;
};

// Taps each button, then drags across all of them with a second finger held.
template <typename Press, typename Move, typename Release>
void Play(Press press, Move move, Release release) {
  for (int i = 0; i < 4; ++i) {
    // Press and release get a frame each, so the interface sees the button held before it is let
    // go.
    press(0, Vector2(540.0f, 360.0f + 400.0f * static_cast<float>(i)));
    Frame();
    release(0);
    Frame();
  }
  press(1, Vector2(100, 100));
  // Starts below the first button, whose lower edge is at 260, and the drag ends at 200 + 25 * 59
  // = 1675, above the last one's upper edge at 1660. The drag adds no clicks, which keeps a run at
  // four.
  press(0, Vector2(540, 200));
  Frame();
  for (int step = 0; step < 60; ++step) {
    move(0, Vector2(540.0f, 200.0f + 25.0f * static_cast<float>(step)));
    Frame();
  }
  release(0);
  release(1);
  Frame();
  Frame();
}

TEST_F(InputSteadyFrame, ScriptedTouchesAllocateNothing) {
  Input::SetBackend(std::make_unique<ScriptedInput>());
  auto* s = Input::GetBackend<ScriptedInput>();
  auto press = [s](int f, Vector2 at) { s->Press(at, f); };
  auto move = [s](int f, Vector2 at) { s->Move(at, f); };
  auto release = [s](int f) { s->Release(f); };
  Play(press, move, release);  // warm-up: buffers grow once
  const int warmClicks = clicks;
  const long before = AllocationCount();
  Play(press, move, release);
  EXPECT_EQ(AllocationCount() - before, 0);
  EXPECT_EQ(clicks, 2 * warmClicks) << "the frames did click";
  EXPECT_EQ(warmClicks, 4);
}

TEST_F(InputSteadyFrame, WindowTouchesAllocateNothing) {
  Input::SetBackend(std::make_unique<SdlInput>(true));
  auto* sdl = Input::GetBackend<SdlInput>();
  sdl->SetDrawableSize(1080, 1920);
  std::array<Vector2, 2> last{};
  // Turns Play's bottom-up pixels into SDL's 0 to 1 range measured from the top: y = 360 becomes 1
  // - 360 / 1920 = 0.8125. The position is remembered because a release carries none, yet FingerUp
  // needs one.
  auto finger = [&](int f, Vector2 at, auto call) {
    last[static_cast<size_t>(f)] = at;
    (sdl->*call)(5, 100 + f, at.x / 1080.0f, 1.0f - at.y / 1920.0f);
  };
  auto press = [&](int f, Vector2 at) { finger(f, at, &SdlInput::FingerDown); };
  auto move = [&](int f, Vector2 at) { finger(f, at, &SdlInput::FingerMotion); };
  auto release = [&](int f) { finger(f, last[static_cast<size_t>(f)], &SdlInput::FingerUp); };
  Play(press, move, release);
  const long before = AllocationCount();
  Play(press, move, release);
  EXPECT_EQ(AllocationCount() - before, 0);
  // Four clicks from the warm-up and four from the measured run.
  EXPECT_EQ(clicks, 8);
}

}  // namespace
