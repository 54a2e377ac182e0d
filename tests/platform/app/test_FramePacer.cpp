// Frame pacing on the test's own clock: frames start one period apart when the display's sync
// does not hold them so, nothing is waited for when it does, and a late frame is not made up.

#include "platform/app/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Start times of frames that each take `work` seconds before they are presented.
std::vector<double> FrameStarts(FramePacer& pacer, const std::vector<double>& work) {
  std::vector<double> starts;
  double now = 0.0;
  for (const double w : work) {
    starts.push_back(now);
    now += w;
    now += pacer.WaitAfter(now);
  }
  return starts;
}

TEST(FramePacer, HoldsTheTargetOnlyWhereTheDisplayDoesNot) {
  constexpr double kWork = 0.005;
  const struct {
    const char* what;
    int fps;
    double sync;
    double spacing;  // between frame starts once the schedule runs
  } cases[] = {
      {"60 fps, no sync", 60, 0.0, 1.0 / 60},
      {"30 fps, no sync", 30, 0.0, 1.0 / 30},
      {"60 fps on a 120 Hz display", 60, 1.0 / 120, 1.0 / 60},
      // The swap itself waits for the sync, which the work times here leave out.
      {"60 fps on a 60 Hz display", 60, 1.0 / 60, kWork},
      {"60 fps on a 61 Hz display", 60, 1.0 / 61, kWork},
      {"no target", 0, 0.0, kWork},
      {"the default -1", -1, 0.0, kWork},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FramePacer pacer;
    pacer.SetDisplaySync(c.sync);
    pacer.SetTargetFrameRate(c.fps);
    const std::vector<double> starts = FrameStarts(pacer, std::vector<double>(10, kWork));
    for (size_t i = 2; i < starts.size(); ++i)
      EXPECT_NEAR(starts[i] - starts[i - 1], c.spacing, 1e-9) << "frame " << i;
  }
}

TEST(FramePacer, ALateFrameRestartsTheScheduleWithoutHurrying) {
  FramePacer pacer;
  pacer.SetTargetFrameRate(60);
  const double period = 1.0 / 60;
  const std::vector<double> starts = FrameStarts(pacer, {0.005, 0.005, 0.040, 0.005, 0.005});
  EXPECT_NEAR(starts[2] - starts[1], period, 1e-9);
  EXPECT_NEAR(starts[3] - starts[2], 0.040, 1e-9) << "the late frame's successor at once";
  EXPECT_NEAR(starts[4] - starts[3], period, 1e-9) << "then a whole period, not a short one";

  // Switching the target off mid-run stops the waits at once; on again, they resume.
  pacer.SetTargetFrameRate(0);
  EXPECT_EQ(pacer.WaitAfter(1.0), 0.0);
  pacer.SetTargetFrameRate(60);
  EXPECT_EQ(pacer.WaitAfter(2.0), 0.0);
  EXPECT_NEAR(pacer.WaitAfter(2.004), period - 0.004, 1e-9);
}

}  // namespace
