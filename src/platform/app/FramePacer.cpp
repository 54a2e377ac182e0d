#include "platform/app/FramePacer.h"

namespace {
// A display a little faster than the target (61 Hz for 60 fps) still counts as holding it:
// pacing on top would only add jitter.
constexpr double kSyncSlack = 0.9;
}  // namespace

void FramePacer::SetTargetFrameRate(int fps) {
  period_ = fps > 0 ? 1.0 / fps : 0.0;
  next_ = -1.0;
}

void FramePacer::SetDisplaySync(double period) {
  sync_ = period > 0.0 ? period : 0.0;
}

bool FramePacer::Pacing() const {
  return period_ > 0.0 && sync_ < period_ * kSyncSlack;
}

double FramePacer::WaitAfter(double now) {
  if (!Pacing()) {
    next_ = -1.0;
    return 0.0;
  }
  if (next_ < 0.0 || now >= next_) {
    next_ = now + period_;
    return 0.0;
  }
  const double wait = next_ - now;
  next_ += period_;
  return wait;
}
