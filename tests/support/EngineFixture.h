#pragma once
// Gives each test a fresh engine: an empty active scene, clocks at zero, no cached assets,
// and a log capture that fails the test on any unexpected warning or error.

#include <gtest/gtest.h>

#include <string>

#include "platform/base/Debug.h"

class EngineFixture : public ::testing::Test {
 protected:
  EngineFixture();
  ~EngineFixture() override;

  // Runs `count` frames of the player loop at `frameTime` seconds each.
  void Step(int count = 1, float frameTime = 1.0f / 60.0f);
  // Loads a scene document given as text into the active scene (replacing it).
  void LoadScene(const std::string& json);
  // Lets the test expect warnings or errors (they no longer fail it).
  void AllowProblems() { allowProblems_ = true; }

  LogCapture log{true};

 private:
  bool allowProblems_ = false;
};
