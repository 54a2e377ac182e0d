#pragma once
// Frame time, as the player loop sets it. Inside FixedUpdate, deltaTime is fixedDeltaTime.

#include <cstdint>

class Time {
 public:
  static inline float deltaTime = 0.0f;
  static inline float unscaledDeltaTime = 0.0f;
  static inline float fixedDeltaTime = 0.02f;
  // The longest frame the game simulates; a longer stall is cut so physics cannot spiral.
  static inline float maximumDeltaTime = 1.0f / 3.0f;
  static inline float timeScale = 1.0f;
  static inline float time = 0.0f;
  static inline double timeAsDouble = 0.0;
  static inline float unscaledTime = 0.0f;
  static inline float fixedTime = 0.0f;
  static inline float realtimeSinceStartup = 0.0f;
  static inline int frameCount = 0;
  static inline bool inFixedTimeStep = false;

  static void Reset();
};
