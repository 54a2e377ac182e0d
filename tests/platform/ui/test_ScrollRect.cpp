// Scrolling by drag: content follows the pointer on the allowed axis, taps still reach the
// rows, a drag does not; after release the content glides, clamps or springs back.

#include <vector>

#include "UIFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UITestTools.h"

namespace {

class ScrollRectTest : public UIFixture {
 protected:
  // A 400 × 400 view in the middle of the screen (y 760 to 1160) over a 1200-high list of
  // twelve 100-high rows, top aligned.
  ScrollRectTest() {
    GameObject* view = MakeBox(MakeCanvas(), "Scroll", {0, 0}, {400, 400});
    view->AddComponent<RectMask2D>();
    GameObject* list = GameObject::Create("Content", view->transform());
    content = list->AddComponent<RectTransform>();
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->sizeDelta = {0, 1200};
    for (int i = 0; i < 12; ++i) {
      auto* row = MakeControl<Button>(list, "Row " + std::to_string(i), {0, -50.0f - 100.0f * i},
                                      {400, 100});
      auto* rt = row->GetComponent<RectTransform>();
      rt->anchorMin = rt->anchorMax = {0.5f, 1};
      row->onClick.AddListener([this, i] { ++clicks[static_cast<size_t>(i)]; });
      rows.push_back(row->gameObject());
    }
    scroll = view->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    Step();
  }

  float Offset() const { return content->anchoredPosition.y; }

  RectTransform* content = nullptr;
  ScrollRect* scroll = nullptr;
  std::vector<GameObject*> rows;
  std::vector<int> clicks = std::vector<int>(12, 0);
};

TEST_F(ScrollRectTest, DragScrollsWithoutClickingAndGlidesToAStopAtTheEdge) {
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
  // Up 150 and sideways in five moves; the first 30 only pass the drag threshold. The finger
  // ends on the row it pressed, which the drag took the press from.
  ASSERT_TRUE(UITestTools::Drag(rows[2], {60, 150}, 5));
  EXPECT_EQ(clicks, std::vector<int>(12, 0));
  EXPECT_FLOAT_EQ(Offset(), 120);
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, 0);
  EXPECT_GT(scroll->velocity.y, 500);
  Step();
  EXPECT_GT(Offset(), 120);
  Step(600);
  EXPECT_EQ(scroll->velocity, Vector2(0));

  // A fling stops at the edge: the last row's bottom at the view's bottom.
  ASSERT_TRUE(UITestTools::Drag(scroll->gameObject(), {0, 600}, 4));
  Step(600);
  EXPECT_FLOAT_EQ(Offset(), 800);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
}

TEST_F(ScrollRectTest, ClampedStopsAtTheEdgeAndElasticSpringsBack) {
  UITestTools::Drag(rows[0], {0, -200}, 5);
  EXPECT_FLOAT_EQ(Offset(), 0);

  scroll->movementType = ScrollRect::MovementType::Elastic;
  UITestTools::Drag(rows[0], {0, -200}, 5);
  // Pulled 140 past the top, it shows less than that.
  EXPECT_LT(Offset(), -10);
  EXPECT_GT(Offset(), -140);
  Step(60);
  EXPECT_NEAR(Offset(), 0, 0.5f);
}

TEST_F(ScrollRectTest, NormalizedPositionMovesTheContentAndIsReported) {
  std::vector<Vector2> reported;
  scroll->onValueChanged.AddListener([&](Vector2 v) { reported.push_back(v); });
  scroll->SetVerticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(Offset(), 800);
  scroll->SetNormalizedPosition({0, 0.5f});
  EXPECT_FLOAT_EQ(Offset(), 400);
  Step();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_FLOAT_EQ(reported[0].y, 0.5f);
  Step();
  EXPECT_EQ(reported.size(), 1u);

  // A tap without moving still reaches the row under it: row 5 is now 1060 to 960.
  Tap({540, 1000});
  EXPECT_EQ(clicks[5], 1);
}

}  // namespace
