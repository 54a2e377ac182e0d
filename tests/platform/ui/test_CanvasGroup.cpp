// Canvas groups combine down the hierarchy: alpha multiplies, interactable and blocksRaycasts
// must hold all the way, ignoreParentGroups starts afresh, disabled groups do nothing.

#include "UIFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

namespace {

class CanvasGroupTest : public UIFixture {};

TEST_F(CanvasGroupTest, StateCombinesDownTheHierarchy) {
  GameObject* root = MakeCanvas();
  auto* outer = root->AddComponent<CanvasGroup>();
  outer->alpha = 0.5f;
  GameObject* mid = MakeBox(root, "Mid", {0, 0}, {100, 100});
  auto* inner = mid->AddComponent<CanvasGroup>();
  inner->alpha = 0.5f;
  inner->interactable = false;
  GameObject* leaf = MakeBox(mid, "Leaf", {0, 0}, {10, 10});
  GameObject* fresh = MakeBox(mid, "Fresh", {0, 0}, {10, 10});
  auto* own = fresh->AddComponent<CanvasGroup>();
  own->alpha = 0.8f;
  own->ignoreParentGroups = true;
  GameObject* deep = MakeBox(fresh, "Deep", {0, 0}, {10, 10});
  auto* button = leaf->AddComponent<Button>();

  CanvasGroupState s = CanvasGroup::StateOf(*leaf);
  // Both groups above the leaf count: 0.5 x 0.5 = 0.25.
  EXPECT_FLOAT_EQ(s.alpha, 0.25f);
  EXPECT_FALSE(s.interactable);
  EXPECT_TRUE(s.blocksRaycasts);
  EXPECT_FALSE(button->IsInteractable());

  s = CanvasGroup::StateOf(*deep);
  // The walk up from Deep ends at Fresh, which ignores its parents, so alpha is 0.8 and not 0.8 x
  // 0.25 = 0.2, and Mid's interactable = false does not reach it.
  EXPECT_FLOAT_EQ(s.alpha, 0.8f);
  EXPECT_TRUE(s.interactable);

  // A disabled group is skipped, which leaves only the outer 0.5 and makes the button usable again
  // without touching the button itself.
  inner->enabled = false;
  s = CanvasGroup::StateOf(*leaf);
  EXPECT_FLOAT_EQ(s.alpha, 0.5f);
  EXPECT_TRUE(s.interactable);
  EXPECT_TRUE(button->IsInteractable());

  outer->blocksRaycasts = false;
  // The flag is set two levels above the leaf and still reaches it, while Fresh shields Deep.
  EXPECT_FALSE(CanvasGroup::StateOf(*leaf).blocksRaycasts);
  EXPECT_TRUE(CanvasGroup::StateOf(*deep).blocksRaycasts);
}

}  // namespace
