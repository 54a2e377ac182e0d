/*
 * Puts every clock and time setting back to the value its initialiser in the header gives.
 */
#include "platform/scene/Time.h"

void Time::Reset() {
  deltaTime = 0.0f;
  unscaledDeltaTime = 0.0f;
  fixedDeltaTime = 0.02f;
  maximumDeltaTime = 1.0f / 3.0f;
  timeScale = 1.0f;
  time = 0.0f;
  timeAsDouble = 0.0;
  unscaledTime = 0.0f;
  fixedTime = 0.0f;
  realtimeSinceStartup = 0.0f;
  frameCount = 0;
  inFixedTimeStep = false;
}
