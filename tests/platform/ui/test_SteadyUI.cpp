// Interface frames allocate nothing once running: hover ray casts and transitions, a slider
// drag, a gliding scroll view, draw lists and text runs. This program counts every allocation.

#include <gtest/gtest.h>

#include "support/AllocationCounter.h"

#include <vector>

#include "platform/assets/SceneManager.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/PlayerLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace {

// Builds one canvas with forty labelled buttons, a slider and a scroll view, then drives it with a
// repeating script of pointer input and compares the allocation count before and after the
// measured frames. Box only places an object; the test adds the components itself. The frame
// lambda does everything an interface frame needs in order: input, the player loop, draw items,
// text runs. It has to run for a while before counting starts, so that buffers can reach their
// working size.
RectTransform* Box(GameObject* obj, Vector2 position, Vector2 size) {
  auto* rt = obj->AddComponent<RectTransform>();
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  return rt;
}

TEST(SteadyUI, FramesWithPointerInputAllocateNothing) {
  // There is no fixture here, so the test clears the scene and the player loop itself, before the
  // first object is made.
  SceneManager::Shutdown();
  PlayerLoop::Reset();
  auto* events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  GameObject* canvasObj = GameObject::Create("Canvas");
  canvasObj->AddComponent<RectTransform>();
  auto* canvas = canvasObj->AddComponent<Canvas>();
  canvasObj->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
  canvasObj->AddComponent<CanvasGroup>()->alpha = 0.9f;

  std::vector<Text*> labels;
  int clicks = 0;
  for (int i = 0; i < 40; ++i) {
    GameObject* b = GameObject::Create("Button", canvasObj->transform());
    // Five columns 200 apart and eight rows 120 apart: button 7 is in column 2 of row 1, at (0,
    // 680).
    Box(b, {-400.0f + 200.0f * (i % 5), 800.0f - 120.0f * (i / 5)}, {180, 100});
    b->AddComponent<Image>()->cornerRadius = 12;
    b->AddComponent<Button>()->onClick.AddListener([&clicks] { ++clicks; });
    GameObject* label = GameObject::Create("Label", b->transform());
    Box(label, {0, 0}, {160, 80});
    auto* text = label->AddComponent<Text>();
    text->text = "<color=#FFD700>" + std::to_string(i) + "</color> <sprite=2>\nBuy";
    labels.push_back(text);
  }

  GameObject* sliderObj = GameObject::Create("Slider", canvasObj->transform());
  Box(sliderObj, {0, -200}, {1000, 40});
  sliderObj->AddComponent<Image>();
  GameObject* fill = GameObject::Create("Fill", sliderObj->transform());
  auto* fillRect = Box(fill, {0, 0}, {0, 0});
  fill->AddComponent<Image>();
  auto* slider = sliderObj->AddComponent<Slider>();
  slider->fillRect = fillRect;
  float volume = 0;
  slider->onValueChanged.AddListener([&volume](float v) { volume = v; });

  GameObject* view = GameObject::Create("Scroll", canvasObj->transform());
  Box(view, {0, -600}, {600, 400});
  view->AddComponent<Image>();
  view->AddComponent<RectMask2D>();
  GameObject* content = GameObject::Create("Content", view->transform());
  auto* contentRect = Box(content, {0, 0}, {600, 4000});
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->content = contentRect;
  scroll->horizontal = false;

  // Kept outside the frame lambda so that its capacity carries over; a vector made anew in each
  // frame would allocate every time.
  std::vector<UIDrawItem> items;
  const Vector2 sliderAt = canvas->CanvasToScreen({540, 760});
  auto frame = [&](int i) {
    // Hover across the buttons, and drag the slider every other frame.
    events->OnPointerMove(canvas->CanvasToScreen({140.0f + 40.0f * (i % 20), 1760}));
    if (i % 2 == 0) {
      events->OnPointerDown(sliderAt + Vector2(10.0f * (i % 50), 0));
      events->OnPointerMove(sliderAt + Vector2(10.0f * (i % 50) + 30, 0));
      events->OnPointerUp(sliderAt);
    }
    // A new push every 30 frames, half a second at this time step, keeps the gliding part of the
    // measured work.
    if (i % 30 == 0) scroll->velocity = {0, 800};
    PlayerLoop::Frame(1.0f / 60.0f);
    canvas->CollectDrawItems(items);
    for (const Text* t : labels)
      (void)t->runs();
  };
  // Sixty frames go through each of the input patterns, of 2, 20, 30 and 50 frames, at least once.
  for (int i = 0; i < 60; ++i)
    frame(i);

  const long before = AllocationCount();
  // 300 is the smallest number of frames after which all the patterns line up again, so every
  // combination of them is measured.
  for (int i = 0; i < 300; ++i)
    frame(i);
  EXPECT_EQ(AllocationCount() - before, 0);
  // These two guard against a zero that means nothing: the frames must really have drawn the
  // interface, and the drags must have reached the slider.
  EXPECT_GT(items.size(), 80u);
  EXPECT_GT(volume, 0.0f);
  SceneManager::Shutdown();
}

}  // namespace
