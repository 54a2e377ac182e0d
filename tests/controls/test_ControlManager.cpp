// The finger in a level: presses, slides that move the hand and drop coins, releases, taps,
// and the input gate.

#include "controls/ControlManager.h"
#include "core/UIManager.h"
#include "level/CoinsInstance.h"
#include "level/GameLevel.h"
#include "level/HelpLogic.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Camera.h"
#include "support/GameFixture.h"

namespace {

class Controls : public GameFixture {
 protected:
  void SetUp() override {
    Input::SetBackend(std::make_unique<ScriptedInput>());
    Boot();
    StartLevel();
    Step(15);  // the gate opens 0.15 s after the level began
    ASSERT_TRUE(control().ControlsActivation);
  }
  ControlManager& control() { return *ControlManager::Instance; }
  ScriptedInput& finger() { return *Input::GetBackend<ScriptedInput>(); }
  size_t Drops() { return CoinsInstance::Instance->put.size(); }
  // The screen point above the machine's middle, where the drop plane lies.
  Vector2 OverMachine() { return {540.0f, 700.0f}; }
};

TEST(ControlSizing, SensitivityChoosesTheControlArea) {
  const struct {
    float sensitivity, size;
  } cases[] = {{0.5f, 1024}, {0.75f, 1024}, {1.0f, 640}, {1.25f, 256}, {2.0f, 256}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(ControlManager::ControlSize(c.sensitivity), c.size);
}

TEST_F(Controls, FirstSlideFrameDropsAtOnceThenEveryFifteenHundredths) {
  const size_t before = Drops();
  ASSERT_TRUE(HelpLogic::Instance->isHelp);  // a new player's hint is up
  finger().Press(OverMachine());
  Step();
  EXPECT_EQ(Drops(), before + 1);
  EXPECT_TRUE(GameLevel::Instance->isInput);
  EXPECT_FALSE(HelpLogic::Instance->isHelp);  // the first touch takes it away
  Step(9);                                    // 0.15 s: not yet past the spacing
  EXPECT_EQ(Drops(), before + 1);
  Step(1);
  EXPECT_EQ(Drops(), before + 2);
  finger().Release();
  Step(2);
  EXPECT_FALSE(GameLevel::Instance->isInput);
}

TEST_F(Controls, AMissedRayKeepsTheDropTimerRunning) {
  const size_t before = Drops();
  finger().Press({540.0f, 1900.0f});  // the sky: the ray misses the drop plane
  Step(12);
  EXPECT_EQ(Drops(), before);
  finger().Move(OverMachine());
  Step();
  EXPECT_EQ(Drops(), before + 1);  // 0.2 s have gathered: drops at once
}

TEST_F(Controls, OtherModesNeverMoveTheHand) {
  control().SetInputID(ControlManager::InputType::empty);
  const size_t before = Drops();
  finger().Press(OverMachine());
  Step(20);
  finger().Release();
  Step(2);
  EXPECT_EQ(Drops(), before);
  EXPECT_FALSE(GameLevel::Instance->isInput);
}

TEST_F(Controls, TapsAreShortAndStill) {
  finger().Press(OverMachine());
  Step();
  EXPECT_TRUE(control().isTap);
  Step(31);  // past 0.5 s
  EXPECT_FALSE(control().isTap);
  finger().Release();
  Step(2);

  finger().Press(OverMachine());
  Step();
  finger().Move(OverMachine() + Vector2(ControlManager::tap_distance + 5.0f, 0.0f));
  Step();
  EXPECT_FALSE(control().isTap);
}

TEST_F(Controls, StopInputForgetsAPressWithoutReleasingTheHand) {
  finger().Press(OverMachine());
  Step();
  ASSERT_TRUE(GameLevel::Instance->isInput);
  control().StopInput();
  EXPECT_FALSE(control().isPressed);
  EXPECT_TRUE(GameLevel::Instance->isInput);  // no release call
  Step(3);
  EXPECT_TRUE(GameLevel::Instance->isInput);
}

TEST_F(Controls, ASecondPauseReschedulesTheOpening) {
  control().PauseInput(0.15f);
  Step(6);  // 0.1 s
  control().PauseInput(0.5f);
  Step(12);  // 0.2 s after the second call
  EXPECT_FALSE(control().ControlsActivation);
  Step(20);
  EXPECT_TRUE(control().ControlsActivation);
}

TEST_F(Controls, ActivationWithARestingFingerStartsAPress) {
  control().StopInput();
  finger().Press(OverMachine());
  Step(3);
  EXPECT_FALSE(control().isPressed);
  control().ControlActivate();
  EXPECT_TRUE(control().isPressed);
  control().ControlActivate();  // open already: nothing changes
  EXPECT_TRUE(control().isPressed);
}

}  // namespace
