// The physics step's helper threads: every item once, the caller's own work beside the items,
// every thread of a shared task at once, and a task given the moment the helpers start (a helper
// that counted rounds from when it happened to start skipped it, and the step waited for it
// forever), rounds announced ahead with any gap before them, and steps that take fewer or more
// of the helpers than the step before.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/physics/SpinBarrier_internal.h"
#include "platform/physics/StepWorkers_internal.h"

using physics_detail::SpinBarrier;
using physics_detail::StepWorkers;

namespace {

struct Tally {
  std::vector<std::atomic<int>> seen;
  explicit Tally(int n) : seen(static_cast<size_t>(n)) {}
  static void Count(void* self, int item) {
    static_cast<Tally*>(self)->seen[static_cast<size_t>(item)].fetch_add(1);
  }
};

TEST(StepWorkers, RunDoesEveryItemOnceWithAnyNumberOfHelpers) {
  for (int helpers : {0, 1, 3}) {
    StepWorkers workers;
    workers.Resize(helpers);
    Tally tally(1000);
    workers.Run(1000, &Tally::Count, &tally);
    for (int i = 0; i < 1000; ++i)
      ASSERT_EQ(tally.seen[static_cast<size_t>(i)].load(), 1) << helpers << " helpers, item " << i;
  }
}

// The caller's own work runs while the helpers start on the items: it waits here until one of
// them has done an item, which it could not if it ran before the round began.
struct Beside {
  Tally tally{1000};
  std::thread::id caller;
  int ownCalls = 0;
  bool awaitHelpers = false, ownOnCaller = false, itemsDoneMeanwhile = false;
  static void Own(void* self) {
    auto& b = *static_cast<Beside*>(self);
    ++b.ownCalls;
    b.ownOnCaller = std::this_thread::get_id() == b.caller;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (b.awaitHelpers && !b.itemsDoneMeanwhile && std::chrono::steady_clock::now() < until) {
      for (const auto& s : b.tally.seen)
        b.itemsDoneMeanwhile = b.itemsDoneMeanwhile || s.load() > 0;
    }
  }
};

TEST(StepWorkers, BesideRunsTheCallersWorkOnceOnItWhileHelpersTakeTheItems) {
  for (int helpers : {0, 3}) {
    StepWorkers workers;
    workers.Resize(helpers);
    Beside beside;
    beside.caller = std::this_thread::get_id();
    beside.awaitHelpers = helpers > 0;
    workers.RunBeside(1000, &Tally::Count, &beside.tally, &Beside::Own, &beside);
    EXPECT_EQ(beside.ownCalls, 1);
    EXPECT_TRUE(beside.ownOnCaller);
    EXPECT_EQ(beside.itemsDoneMeanwhile, helpers > 0) << helpers << " helpers";
    for (int i = 0; i < 1000; ++i)
      ASSERT_EQ(beside.tally.seen[static_cast<size_t>(i)].load(), 1) << helpers << " helpers";
  }
}

struct Meeting {
  SpinBarrier barrier;
  std::atomic<int> before{0}, after{0};
  std::atomic<bool> allMet{true};
  int parties = 0;
  static void Meet(void* self, int) {
    auto& m = *static_cast<Meeting*>(self);
    m.before.fetch_add(1);
    m.barrier.Wait();
    if (m.before.load() != m.parties) m.allMet = false;
    m.after.fetch_add(1);
  }
};

TEST(StepWorkers, TogetherRunsEveryThreadAtOnceEvenJustAfterStarting) {
  for (int round = 0; round < 50; ++round) {
    StepWorkers workers;
    workers.Resize(3);
    Meeting meeting;
    meeting.parties = workers.threads();
    meeting.barrier.Reset(meeting.parties);
    workers.RunTogether(&Meeting::Meet, &meeting);
    ASSERT_EQ(meeting.after.load(), 4) << "round " << round;
    EXPECT_TRUE(meeting.allMet) << "a thread passed the barrier before all had come";
    Tally tally(64);
    workers.Run(64, &Tally::Count, &tally);
    for (int i = 0; i < 64; ++i)
      ASSERT_EQ(tally.seen[static_cast<size_t>(i)].load(), 1);
  }
}

TEST(StepWorkers, RoundsAfterAnExpectAreDoneWhateverTheGap) {
  // Helpers still watching, in the longer watch, asleep again after it, and stopped in it.
  for (const int gapMicroseconds : {0, 30, 150, 600, 2000}) {
    StepWorkers workers;
    workers.Resize(3);
    for (int round = 0; round < 5; ++round) {
      workers.Expect();
      std::this_thread::sleep_for(std::chrono::microseconds(gapMicroseconds));
      Tally tally(200);
      workers.Run(200, &Tally::Count, &tally);
      for (int i = 0; i < 200; ++i)
        ASSERT_EQ(tally.seen[static_cast<size_t>(i)].load(), 1) << gapMicroseconds << " us";
      Meeting meeting;
      meeting.parties = workers.threads();
      meeting.barrier.Reset(meeting.parties);
      workers.RunTogether(&Meeting::Meet, &meeting);
      ASSERT_EQ(meeting.after.load(), 4) << gapMicroseconds << " us";
    }
    workers.Expect();
  }
}

// A step takes as many helpers as its work pays for; the others sleep until a later step takes
// them again, having missed rounds that were not theirs.
TEST(StepWorkers, StepsTakingFewerOrMoreHelpersDoEveryItemAndMeetAllTheirThreads) {
  StepWorkers workers;
  workers.Resize(3);
  for (const int helpers : {3, 0, 1, 3, 2, 0, 0, 3, 1, 2, 3, 0, 2}) {
    workers.Use(helpers);
    ASSERT_EQ(workers.threads(), helpers + 1);
    for (int round = 0; round < 3; ++round) {
      Tally tally(200);
      workers.Run(200, &Tally::Count, &tally);
      for (int i = 0; i < 200; ++i)
        ASSERT_EQ(tally.seen[static_cast<size_t>(i)].load(), 1) << helpers << " helpers";
      Meeting meeting;
      meeting.parties = workers.threads();
      meeting.barrier.Reset(meeting.parties);
      workers.RunTogether(&Meeting::Meet, &meeting);
      ASSERT_EQ(meeting.after.load(), helpers + 1) << helpers << " helpers";
      EXPECT_TRUE(meeting.allMet);
    }
    workers.Rest();
  }
  workers.Use(7);
  EXPECT_EQ(workers.helpers(), 3) << "no more than were started";
}

}  // namespace
