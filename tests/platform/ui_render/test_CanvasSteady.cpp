// A frame of the interface allocates nothing: an idle canvas, a ticking counter and a
// fading screen all reuse their buffers once seen.

#include <gtest/gtest.h>

#include "UIDrawFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "support/AllocationCounter.h"

namespace {

using CanvasSteady = UIDrawTest;

TEST_F(CanvasSteady, IdleTickingAndFadingFramesAllocateNothing) {
  GameObject* canvas = MakeCanvas();
  auto* group = canvas->AddComponent<CanvasGroup>();
  for (int i = 0; i < 10; ++i) {
    const float y = static_cast<float>(i) * 24.0f;
    MakeImage(canvas, {0, y, 70, 20}, {0.2f, 0.6f, 1, 1})->cornerRadius = 8;
    MakeText(canvas, {80, y, 80, 24}, "Play", 20);
  }
  Text* counter = MakeText(canvas, {0, 0, 160, 40}, "0<sprite=0>", 30);
  const char* const amounts[] = {"1<sprite=0>", "12<sprite=0>", "123<sprite=0>", "1 234<sprite=0>"};
  for (const char* amount : amounts) {
    counter->text = amount;
    Step(1);
  }

  long before = AllocationCount();
  Step(5);
  EXPECT_EQ(AllocationCount() - before, 0) << "idle";

  before = AllocationCount();
  for (int i = 0; i < 8; ++i) {
    counter->text = amounts[i % 4];
    group->alpha = 0.5f + 0.05f * static_cast<float>(i);
    Step(1);
  }
  EXPECT_EQ(AllocationCount() - before, 0) << "ticking and fading";
  EXPECT_GT(CanvasRenderer::stats().rebuilt, 0);
}

}  // namespace
