#pragma once
// Holds a loop to a target frame rate on the wall clock: after each presented frame it says how
// long to wait so that frames start one period apart. When the display's sync already keeps
// frames that far apart it asks for no wait; a frame that ran late restarts the schedule from
// then instead of hurrying the frames after it.

class FramePacer {
 public:
  // Frames per second; 0 or less: no pacing.
  void SetTargetFrameRate(int fps);
  // Seconds between the display syncs a swap waits for; 0: swaps do not wait.
  void SetDisplaySync(double period);
  // A frame was presented at `now` (seconds): how long to wait before starting the next.
  double WaitAfter(double now);

 private:
  bool Pacing() const;

  double period_ = 0.0;
  double sync_ = 0.0;
  // When the next frame is due; negative: no schedule yet.
  double next_ = -1.0;
};
