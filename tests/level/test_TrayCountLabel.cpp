// The tray's paid-back label is rewritten at every catch in play: however many digits the
// count grows to, past the length a string holds without the heap, a catch allocates nothing.
// This program counts every allocation.

#include <gtest/gtest.h>

#include "level/TrayCount.h"
#include "platform/assets/SceneManager.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"
#include "support/AllocationCounter.h"

TEST(TrayCountLabel, CatchesRewriteItWithoutAllocating) {
  SceneManager::Shutdown();
  GameObject* tray = GameObject::Create("TrayCount");
  Text* label = GameObject::Create("Label", tray->transform())->AddComponent<Text>();
  TrayCount* count = tray->AddComponent<TrayCount>();
  count->AddCoin({0, 0, 0});
  ASSERT_EQ(label->text, "+1<sprite=0>");

  for (int from : {9, 99'999, 999'999'998}) {
    count->count = from;
    const long before = AllocationCount();
    count->AddCoin({0, 0, 0});
    EXPECT_EQ(AllocationCount() - before, 0) << label->text;
  }
  EXPECT_EQ(label->text, "+999999999<sprite=0>");
  SceneManager::Shutdown();
}
