// The canvas scale for a screen: width, height or a log-space blend of both.

#include <cmath>

#include "UIFixture.h"
#include "platform/ui/CanvasScaler.h"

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

}  // namespace
