// The canvas scale for a screen: width, height or a log-space blend of both.

#include <cmath>

#include "UIFixture.h"
#include "platform/base/Screen.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/SafeArea.h"

namespace {

class CanvasScalerTest : public UIFixture {};

TEST_F(CanvasScalerTest, MatchesWidthHeightOrTheLogBlend) {
  struct Case {
    float width, height, match, expected;
  } cases[] = {
      {1080, 1920, 0, 1},
      {1080, 1920, 1, 1},
      {1536, 2048, 0, 1536.0f / 1080.0f},
      {1536, 2048, 1, 2048.0f / 1920.0f},
      {1536, 2048, 0.5f, std::sqrt(1536.0f / 1080.0f * 2048.0f / 1920.0f)},
      {540, 960, 0.3f, 0.5f},  // same aspect: every match gives the same scale
  };
  auto* scaler = MakeCanvas()->AddComponent<CanvasScaler>();
  EXPECT_EQ(scaler->referenceResolution, Vector2(1080, 1920));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " match " +
                 std::to_string(c.match));
    scaler->matchWidthOrHeight = c.match;
    EXPECT_NEAR(scaler->scaleFactor(c.width, c.height), c.expected, 1e-4f);
  }
}

// A screen laid out at the reference size on the phones and tablets the game targets: phones
// match the width (the game's default), tablets the height (UIManager::SetScreen).
TEST_F(CanvasScalerTest, ScreensKeepTheirLayoutOnPhonesAndTablets) {
  struct Case {
    int width, height;
    float match;
    Vector2 referencePixels;  // the canvas's size
  } cases[] = {
      {1080, 1920, 0, {1080, 1920}},
      {1080, 2340, 0, {1080, 2340}},                   // a tall phone: more room above and below
      {1536, 2048, 1, {1536.0f * 1920 / 2048, 1920}},  // a tablet: more room at the sides
  };
  GameObject* canvas = MakeCanvas();
  auto* scaler = canvas->AddComponent<CanvasScaler>();
  GameObject* backdrop = MakeBox(canvas, "Backdrop", {0, 0}, {0, 0});
  backdrop->GetComponent<RectTransform>()->anchorMin = {0, 0};
  backdrop->GetComponent<RectTransform>()->anchorMax = {1, 1};
  GameObject* top = MakeBox(canvas, "TopBar", {0, -40}, {1000, 160}, {0.5f, 1});
  GameObject* panel = MakeBox(canvas, "Panel", {0, 0}, {1000, 1100});
  GameObject* play = MakeBox(canvas, "Play", {0, 200}, {560, 180}, {0.5f, 0});
  top->GetComponent<RectTransform>()->pivot = {0.5f, 1};
  play->GetComponent<RectTransform>()->pivot = {0.5f, 0};
  const auto onScreen = [](const GameObject* obj) {
    const UIPlacement p = RectTransform::PlacementOf(*obj);
    const Vector2 lo = p.canvas->CanvasToScreen(p.ToCanvas(p.rect.min()));
    const Vector2 hi = p.canvas->CanvasToScreen(p.ToCanvas(p.rect.max()));
    return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    Screen::width = c.width;
    Screen::height = c.height;
    scaler->matchWidthOrHeight = c.match;
    const Vector2 size = canvas->GetComponent<Canvas>()->size();
    EXPECT_NEAR(size.x, c.referencePixels.x, 0.5f);
    EXPECT_NEAR(size.y, c.referencePixels.y, 0.5f);
    const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    EXPECT_EQ(onScreen(backdrop), (Rect{0, 0, w, h}));
    // Every piece is whole on the screen, the bar hangs from the top, the button sits on the
    // bottom, and the panel keeps its middle, none overlapping another.
    const Rect bar = onScreen(top), middle = onScreen(panel), button = onScreen(play);
    for (const Rect& r : {bar, middle, button}) {
      EXPECT_GE(r.xMin(), 0.0f);
      EXPECT_LE(r.xMax(), w);
      EXPECT_GE(r.yMin(), 0.0f);
      EXPECT_LE(r.yMax(), h);
    }
    const float scale = canvas->GetComponent<Canvas>()->scaleFactor();
    EXPECT_NEAR(bar.yMax(), h - 40 * scale, 0.5f);
    EXPECT_NEAR(button.yMin(), 200 * scale, 0.5f);
    EXPECT_NEAR(middle.center().y, h / 2, 0.5f);
    EXPECT_LE(middle.yMax(), bar.yMin());
    EXPECT_GE(middle.yMin(), button.yMax() - 1.0f);
  }
}

TEST_F(CanvasScalerTest, SafeAreaKeepsControlsClearOfTheNotchAndHomeBar) {
  Screen::width = 1080;
  Screen::height = 2340;
  GameObject* canvas = MakeCanvas();
  canvas->AddComponent<CanvasScaler>();
  GameObject* safe = MakeBox(canvas, "Safe", {0, 0}, {0, 0});
  GameObject* bar = MakeBox(safe, "TopBar", {0, 0}, {1000, 160}, {0.5f, 1});
  bar->GetComponent<RectTransform>()->pivot = {0.5f, 1};
  const auto topOf = [&] {
    const UIPlacement p = RectTransform::PlacementOf(*bar);
    return p.canvas->CanvasToScreen(p.ToCanvas(p.rect.max())).y;
  };
  safe->AddComponent<SafeArea>();
  EXPECT_FLOAT_EQ(topOf(), 2340);

  Screen::safeInsetTop = 132;
  Screen::safeInsetBottom = 63;
  Step();
  EXPECT_NEAR(topOf(), 2340 - 132, 0.5f);
  const UIPlacement area = RectTransform::PlacementOf(*safe);
  EXPECT_NEAR(area.canvas->CanvasToScreen(area.ToCanvas(area.rect.min())).y, 63, 0.5f);
  // Insets wider than the screen leave an empty area rather than an inverted one.
  Screen::safeInsetTop = 3000;
  Step();
  EXPECT_GE(RectTransform::PlacementOf(*safe).rect.height, 0.0f);
}

}  // namespace
