// What a canvas gives the renderer: its graphics in drawing order with placement, colour
// through tints and canvas groups, clipping and stencil masks; and canvases in sorting order.

#include "UIFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectMask2D.h"

namespace {

class CanvasTest : public UIFixture {};

// Joins the names in drawing order with spaces, marking mask items by prefix, so a mask around one
// child reads "push:Masked Inside pop:Masked".
std::string Names(const std::vector<UIDrawItem>& items) {
  std::string out;
  for (const UIDrawItem& d : items) {
    if (!out.empty()) out += " ";
    if (d.kind == UIDrawItem::Kind::PushMask) out += "push:";
    if (d.kind == UIDrawItem::Kind::PopMask) out += "pop:";
    out += d.graphic->gameObject()->name;
  }
  return out;
}

TEST_F(CanvasTest, DrawItemsFollowHierarchyGroupsClipsAndMasks) {
  GameObject* canvas = MakeCanvas();
  MakeBox(canvas, "Back", {0, 0}, {1080, 1920});
  GameObject* panel = MakeBox(canvas, "Panel", {0, 0}, {400, 400});
  panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
  panel->AddComponent<RectMask2D>();
  GameObject* item = MakeBox(panel, "Item", {0, 0}, {800, 100});
  item->GetComponent<Image>()->color = {1, 0, 0, 1};
  // A fade lasting 0 seconds takes effect at once and sets a tint kept apart from the image's own
  // colour.
  item->GetComponent<Image>()->CrossFadeColor({0.5f, 0.5f, 0.5f, 1}, 0);
  GameObject* masked = MakeBox(panel, "Masked", {100, 100}, {100, 100});
  masked->AddComponent<Mask>()->showMaskGraphic = false;
  MakeBox(masked, "Inside", {0, 0}, {50, 50});
  GameObject* off = MakeBox(panel, "Off", {0, 0}, {10, 10});
  // Disabling the Image hides only this box, so its child is still drawn, while the inactive
  // object below is left out altogether.
  off->GetComponent<Image>()->enabled = false;
  MakeBox(off, "UnderOff", {0, 0}, {10, 10});
  MakeBox(panel, "Hidden", {0, 0}, {10, 10})->SetActive(false);
  MakeBox(canvas, "Front", {0, 0}, {10, 10});

  std::vector<UIDrawItem> items;
  canvas->GetComponent<Canvas>()->CollectDrawItems(items);
  ASSERT_EQ(Names(items), "Back Panel Item push:Masked Inside pop:Masked UnderOff Front");

  const UIDrawItem& back = items[0];
  EXPECT_FALSE(back.clipped);
  EXPECT_FLOAT_EQ(back.color.a, 1);
  const UIDrawItem& it = items[2];
  // colour × tint × group alpha; the panel's RectMask2D clips its children to its bounds.
  EXPECT_FLOAT_EQ(it.color.r, 0.5f);
  // Green is 0 in the image's colour, so the tint of 0.5 leaves it at 0; alpha is 1 x 1 x 0.5.
  EXPECT_FLOAT_EQ(it.color.g, 0);
  EXPECT_FLOAT_EQ(it.color.a, 0.5f);
  ASSERT_TRUE(it.clipped);
  // The panel is centred on the canvas at (540, 960) and is 400 wide and high, so its corner is at
  // 540 - 200 = 340 and 960 - 200 = 760.
  EXPECT_EQ(it.clip, (Rect{340, 760, 400, 400}));
  // The rectangle is local to the pivot in the middle, hence -800 / 2 and -100 / 2; it is not cut
  // to the clip, which travels separately.
  EXPECT_EQ(it.rect, (Rect{-400, -50, 800, 100}));
  EXPECT_FLOAT_EQ(it.toCanvas[2].x, 540);
  EXPECT_FLOAT_EQ(it.toCanvas[2].y, 960);

  const UIDrawItem& push = items[3];
  // The mask's graphic is not shown, yet its item must remain, since it marks the area its
  // children are drawn in.
  EXPECT_FALSE(push.drawColor);
  EXPECT_EQ(push.stencil, 0);
  const UIDrawItem& inside = items[4];
  EXPECT_EQ(inside.stencil, 1);
  // Masked is centred at (540 + 100, 960 + 100), so its corner is (590, 1010). It lies wholly
  // inside the panel's clip, so the overlap of the two is its own rectangle.
  EXPECT_EQ(inside.clip, (Rect{590, 1010, 100, 100}));
  // UnderOff follows the pop, so the level is back to 0.
  EXPECT_EQ(items[6].stencil, 0);
}

TEST_F(CanvasTest, WorldSpaceCanvasAndNestedCanvases) {
  GameObject* label = GameObject::Create("Label");
  label->AddComponent<RectTransform>()->sizeDelta = {200, 100};
  label->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
  label->transform()->SetLocalPosition({0, 5, 0});
  GameObject* fill = MakeBox(label, "Fill", {0, 0}, {0, 0}, {0, 0});
  // Anchors spread from corner to corner with a zero sizeDelta make the box take the canvas's full
  // 200 x 100.
  fill->GetComponent<RectTransform>()->anchorMax = {1, 1};
  // Canvas-local units from the pivot; the renderer adds the object's Transform.
  EXPECT_EQ(fill->GetComponent<RectTransform>()->GetWorldRect(), (Rect{-100, -50, 200, 100}));
  EXPECT_EQ(label->GetComponent<Canvas>()->scaleFactor(), 1);
  // World-space canvases take no pointer input.
  EXPECT_EQ(TopAt({0, 0}), "");

  GameObject* screen = MakeCanvas("Screen", 5);
  GameObject* hud = MakeCanvas("Hud", -1);
  GameObject* nested = MakeBox(screen, "Nested", {0, 0}, {100, 100});
  auto* inner = nested->AddComponent<Canvas>();
  MakeBox(nested, "InNested", {0, 0}, {10, 10});
  std::vector<Canvas*> roots;
  Canvas::GetRootCanvases(roots);
  ASSERT_EQ(roots.size(), 3u);
  // Order follows sortingOrder and not creation: Hud at -1 was made last but comes first, and
  // Screen at 5 comes last.
  EXPECT_EQ(roots[0]->gameObject(), hud);
  EXPECT_EQ(roots[1]->gameObject(), label);
  EXPECT_EQ(roots[2]->gameObject(), screen);
  EXPECT_FALSE(inner->isRootCanvas());

  std::vector<UIDrawItem> items;
  screen->GetComponent<Canvas>()->CollectDrawItems(items);
  EXPECT_EQ(Names(items), "Nested InNested");
  inner->enabled = false;
  screen->GetComponent<Canvas>()->CollectDrawItems(items);
  // Disabling a nested canvas drops its whole subtree, including the box it sits on. The vector
  // still held two items, so CollectDrawItems must also clear what it is given.
  EXPECT_EQ(Names(items), "");
}

}  // namespace
