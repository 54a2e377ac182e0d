// Rectangles from anchors, pivot, anchored position and size, down the parent chain, with
// the Transform's scale and rotation about the pivot.

#include "UIFixture.h"
#include "platform/base/Screen.h"
#include "platform/ui/CanvasScaler.h"

namespace {

// Checks laid-out rectangles against numbers worked out by hand in canvas pixels, with the origin
// at the bottom left and a tolerance of a thousandth of a pixel. Each test starts from a fresh
// canvas and a panel on it, changes the panel's descendants or the canvas scale, and then reads
// the result back through GetWorldRect, GetWorldCorners or rect. Because the panel does not touch
// the canvas edges, a rectangle placed against the canvas instead of its direct parent would come
// out at other numbers.
void ExpectRect(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.width, expected.width, 1e-3f);
  EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// The members are initialised in the order they are declared, so canvas has to stay above panel,
// which is built on it.
class RectTransformTest : public UIFixture {
 protected:
  GameObject* canvas = MakeCanvas();
  // 600 × 800 in the middle of the 1080 × 1920 canvas: (240, 560) to (840, 1360).
  GameObject* panel = MakeBox(canvas, "Panel", {0, 0}, {600, 800});
};

// One row of the table below: the five layout inputs, set under the panel, and the canvas
// rectangle they must give.
struct PlacementCase {
  const char* what;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect expected;
};

// The size is the anchor span plus sizeDelta, and the pivot sits at its share of the anchor span
// plus anchoredPosition. For "part of the width" the anchors span x 390 to 690, so the width is
// 300 - 20 = 280; the pivot is at (540, 560 + 30), and half the width to its left gives x 400.
TEST_F(RectTransformTest, AnchorsPivotPositionAndSizeGiveTheCanvasRect) {
  const PlacementCase cases[] = {
      {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, 20}, {100, 50}, {500, 955, 100, 50}},
      {"stretched with margins",
       {0, 0},
       {1, 1},
       {.5f, .5f},
       {0, 0},
       {-40, -60},
       {260, 590, 560, 740}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {730, 1300, 100, 50}},
      {"part of the width",
       {.25f, 0},
       {.75f, 0},
       {.5f, 0},
       {0, 30},
       {-20, 40},
       {400, 590, 280, 40}},
      {"bottom-left pivot", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {50, 50}, {245, 565, 50, 50}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* obj = GameObject::Create(c.what, panel->transform());
    auto* rt = obj->AddComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.anchoredPosition;
    rt->sizeDelta = c.sizeDelta;
    ExpectRect(rt->GetWorldRect(), c.expected);
    // The local rectangle has its origin at the pivot.
    ExpectRect(rt->rect(), {-c.pivot.x * c.expected.width, -c.pivot.y * c.expected.height,
                            c.expected.width, c.expected.height});
  }
}

TEST_F(RectTransformTest, TransformScaleAndRotationActAboutThePivot) {
  GameObject* scaled = MakeBox(panel, "Scaled", {0, 0}, {50, 50}, {0, 0});
  // With the pivot in the corner, doubling the scale grows the box up and to the right from (240,
  // 560). A centred pivot would spread it around that point and start it at (190, 510).
  scaled->GetComponent<RectTransform>()->pivot = {0, 0};
  scaled->transform()->SetLocalScale({2, 2, 1});
  ExpectRect(scaled->GetComponent<RectTransform>()->GetWorldRect(), {240, 560, 100, 100});
  // A child of the scaled object is scaled too: 10 × 10 at its centre.
  GameObject* inner = MakeBox(scaled, "Inner", {0, 0}, {10, 10});
  // The parent's centre is 25 local units from its corner, 50 after scaling, so the child is
  // centred on (290, 610) and its 10 units become 20.
  ExpectRect(inner->GetComponent<RectTransform>()->GetWorldRect(), {280, 600, 20, 20});

  GameObject* turned = MakeBox(panel, "Turned", {0, 0}, {100, 50});
  turned->transform()->SetLocalEulerAngles({0, 0, 90});
  auto* rt = turned->GetComponent<RectTransform>();
  // The world rectangle is the upright box around the turned corners, so 100 × 50 about (540, 960)
  // becomes 50 × 100.
  ExpectRect(rt->GetWorldRect(), {515, 910, 50, 100});
  Vector2 corners[4];
  rt->GetWorldCorners(corners);
  // The bottom-left corner (-50, -25) turns a quarter anticlockwise to (25, -50).
  EXPECT_NEAR(corners[0].x, 565, 1e-3f);
  EXPECT_NEAR(corners[0].y, 910, 1e-3f);
  // Its local rectangle does not turn.
  ExpectRect(rt->rect(), {-50, -25, 100, 50});
}

TEST_F(RectTransformTest, ObjectWithoutRectTransformStretchesOverItsParent) {
  // Group has a plain Transform only; both the rectangle and the canvas lookup of the child have
  // to pass through it to the panel.
  GameObject* group = GameObject::Create("Group", panel->transform());
  GameObject* child = MakeBox(group, "Child", {0, 0}, {0, 0}, {0, 0});
  auto* rt = child->GetComponent<RectTransform>();
  rt->anchorMax = {1, 1};
  ExpectRect(rt->GetWorldRect(), {240, 560, 600, 800});
  EXPECT_EQ(rt->canvas(), canvas->GetComponent<Canvas>());
}

TEST_F(RectTransformTest, SizeAndOffsetSettersKeepAnchors) {
  GameObject* obj = MakeBox(panel, "Stretch", {0, 0}, {0, 0}, {0, 0});
  auto* rt = obj->GetComponent<RectTransform>();
  rt->anchorMax = {1, 1};
  rt->SetOffsetMin({10, 20});
  rt->SetOffsetMax({-30, -40});
  // Offsets are measured from the anchors: the left edge is 240 + 10, the bottom 560 + 20, and the
  // size 600 - 10 - 30 by 800 - 20 - 40.
  ExpectRect(rt->GetWorldRect(), {250, 580, 560, 740});
  EXPECT_EQ(rt->offsetMin(), Vector2(10, 20));
  EXPECT_EQ(rt->offsetMax(), Vector2(-30, -40));

  // The anchors still span the panel's 600, so a width of 500 is stored as a sizeDelta of 500 -
  // 600 = -100.
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500);
  EXPECT_FLOAT_EQ(rt->sizeDelta.x, -100);
  EXPECT_FLOAT_EQ(rt->rect().width, 500);
  EXPECT_EQ(rt->anchorMin, Vector2(0, 0));
  EXPECT_EQ(rt->anchorMax, Vector2(1, 1));
}

TEST_F(RectTransformTest, ScaledCanvasLaysOutInReferencePixels) {
  Screen::width = 1536;
  Screen::height = 2048;
  auto* scaler = canvas->AddComponent<CanvasScaler>();
  scaler->matchWidthOrHeight = 1;  // 2048 / 1920 screen pixels per canvas pixel
  auto* c = canvas->GetComponent<Canvas>();
  // The scale is 2048 / 1920, about 1.067, and 1536 divided by it gives 1440.
  EXPECT_NEAR(c->size().x, 1440, 1e-2f);
  EXPECT_NEAR(c->size().y, 1920, 1e-2f);
  // The panel stays 600 × 800 canvas pixels, centred in the wider canvas.
  ExpectRect(panel->GetComponent<RectTransform>()->GetWorldRect(), {420, 560, 600, 800});
  // Screen and canvas pixels convert through the scale.
  EXPECT_NEAR(c->ScreenToCanvas({1536, 2048}).x, 1440, 1e-2f);
}

}  // namespace
