// The help hint: who sees it at a level start, and what takes it away.

#include "core/SessionData.h"
#include "core/UIAnimation.h"
#include "core/UIManager.h"
#include "level/HelpLogic.h"
#include "platform/anim/Animator.h"
#include "platform/ui/CanvasGroup.h"
#include "save/DataProgress.h"
#include "support/GameFixture.h"

namespace {

// Shows and hides the help hint and checks that its own flag and the UI screen agree. The tests
// set the counts of finished levels and earlier showings that Show decides by, then let frames or
// a touch end the hint.
class Help : public GameFixture {
 protected:
  void SetUp() override { Boot(); }
  HelpLogic& help() { return *HelpLogic::Instance; }
  bool ScreenShown() {
    return UIManager::uiAnim[static_cast<size_t>(UIManager::id::Help)]->group->blocksRaycasts;
  }
};

TEST_F(Help, NewPlayersAlwaysSeeItOthersAtTheFirstTwoLevelStartsOfARun) {
  const struct {
    int finished, shownBefore;
    bool shows;
  } cases[] = {{0, 0, true}, {0, 1, true}, {0, 7, true}, {4, 0, true}, {4, 1, true}, {4, 2, false}};
  // With no level finished the hint shows even after seven showings; with four finished, the third
  // start is refused. The counter rises only when the hint is shown.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.finished << " finished, shown " << c.shownBefore);
    // Clears the hint of the case before, so isHelp reflects this call to Show alone.
    help().HideHelp();
    DataProgress::data->lvl_finish = c.finished;
    SessionData::data->show_help = c.shownBefore;
    help().Show();
    EXPECT_EQ(help().isHelp, c.shows);
    EXPECT_EQ(ScreenShown(), c.shows);
    EXPECT_EQ(SessionData::data->show_help, c.shownBefore + (c.shows ? 1 : 0));
  }
}

TEST_F(Help, TheHandPlaysAndTheHintGoesAfterFiveSeconds) {
  help().Show();
  ASSERT_TRUE(help().anim_go);
  Step();
  EXPECT_TRUE(help().anim_go->GetCurrentAnimatorStateInfo(0).IsName("show"));
  // With the frame above this makes 294 frames, just short of the 300 in five seconds; the next 12
  // pass that mark.
  Step(293);  // 4.9 s
  EXPECT_TRUE(help().isHelp);
  Step(12);  // 5.1 s
  EXPECT_FALSE(help().isHelp);
  EXPECT_FALSE(ScreenShown());
  EXPECT_FALSE(help().enabled);
}

TEST_F(Help, OnlyATouchWhileTheHintIsUpHidesIt) {
  // A touch without a hint must be harmless, as tracking it does not depend on the hint being up.
  help().TrackHelp();  // off: nothing to hide, nothing shown
  EXPECT_FALSE(help().isHelp);
  EXPECT_FALSE(ScreenShown());
  help().Show();
  help().TrackHelp();
  EXPECT_FALSE(help().isHelp);
  EXPECT_FALSE(ScreenShown());
}

}  // namespace
