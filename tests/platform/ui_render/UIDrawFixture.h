#pragma once
// Canvases drawn on the offscreen target: a camera clears the screen to a background each
// frame, the canvas maps one canvas pixel to one screen pixel, and objects are placed by
// their bottom-left corner so pixel positions read as written.

#include <string>

#include "platform/render/RenderFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

class UIDrawTest : public RenderTest {
 protected:
  static constexpr Color kBackground{0.0f, 0.0f, 0.2f, 1.0f};

  void SetUp() override {
    RenderTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(CanvasRenderer::isInitialized());
    MakeCamera({0, 0, -10}, {0, 0, 0}, kBackground);
  }

  static GameObject* MakeCanvas() {
    GameObject* obj = GameObject::Create("Canvas");
    obj->AddComponent<RectTransform>();
    obj->AddComponent<Canvas>();
    return obj;
  }

  static GameObject* Place(GameObject* parent, const std::string& name, Rect rect) {
    GameObject* obj = GameObject::Create(name, parent->transform());
    auto* rt = obj->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = rect.min();
    rt->sizeDelta = rect.size();
    return obj;
  }

  static Image* MakeImage(GameObject* parent, Rect rect, const Color& color,
                          const std::string& name = "Image") {
    Image* image = Place(parent, name, rect)->AddComponent<Image>();
    image->color = color;
    return image;
  }

  static Text* MakeText(GameObject* parent, Rect rect, const std::string& content, int size = 40,
                        const Color& color = {1, 1, 1, 1}) {
    Text* text = Place(parent, "Text", rect)->AddComponent<Text>();
    text->text = content;
    text->fontSize = size;
    text->color = color;
    return text;
  }

  bool IsBackground(int x, int y) const { return Near(Pixel(x, y), kBackground, 6); }

  // Pixels of `rect` that differ from the background.
  int InkIn(Rect rect) const {
    int ink = 0;
    for (int y = static_cast<int>(rect.yMin()); y < static_cast<int>(rect.yMax()); ++y) {
      for (int x = static_cast<int>(rect.xMin()); x < static_cast<int>(rect.xMax()); ++x) {
        if (x >= 0 && y >= 0 && x < kWidth && y < kHeight && !IsBackground(x, y)) ++ink;
      }
    }
    return ink;
  }
  int InkEverywhere() const { return InkIn({0, 0, kWidth, kHeight}); }
};
