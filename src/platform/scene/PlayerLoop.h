#pragma once
// One frame of the game in a fixed order: this frame's input read, fixed steps (FixedUpdate,
// then each system's fixed step: physics and its callbacks), Start, Update, due delayed calls,
// LateUpdate, animation, resource completions and scene loads, rendering, then end-of-frame
// destruction.

#include <vector>

// A platform module that takes part in the frame (physics, animation, rendering). The modules
// above the object model hang their work on these phases, so the loop names none of them.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // First in the frame, before the clocks move: reads the input the frame starts with.
  virtual void ReadInput() {}
  virtual void FixedStep() {}
  virtual void Animate() {}
  // Completed loads take effect; the active scene may change here.
  virtual void FinishLoads() {}
  virtual void Render() {}
};

class PlayerLoop {
 public:
  // `frameDelta`: real seconds since the last frame (fixed in headless runs).
  static void Frame(float frameDelta);
  static void AddSystem(EngineSystem* system);
  static void RemoveSystem(EngineSystem* system);
  // Headless runs wait for asynchronous loads at the next frame, so they finish on the same
  // frame every run.
  static inline bool deterministicLoads = true;
  // Restarts the clocks (tests that boot the game more than once).
  static void Reset();

 private:
  static inline double fixedAccumulator_ = 0.0;
};
