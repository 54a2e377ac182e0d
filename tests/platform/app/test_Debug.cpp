// PT_ASSERT: a programmer error stops a debug build with the condition and its place, and
// yields false in a release build so the caller can take its safe way out.

#include <gtest/gtest.h>

#include "platform/base/Debug.h"

namespace {

int Guarded(int index) {
  if (!PT_ASSERT(index < 3)) return -1;
  return index;
}

TEST(Assert, AHoldingConditionIsTrueAndEvaluatedOnce) {
  int evaluated = 0;
  EXPECT_TRUE(PT_ASSERT(++evaluated == 1));
  EXPECT_EQ(evaluated, 1);
  EXPECT_EQ(Guarded(2), 2);
}

#ifdef NDEBUG
TEST(Assert, AFailureIsLoggedWithItsPlaceAndTheCallerFallsBack) {
  LogCapture log;
  EXPECT_EQ(Guarded(7), -1);
  EXPECT_EQ(log.Count(LogLevel::Error, "assertion failed: index < 3 at "), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "test_Debug.cpp:"));
}
#else
TEST(AssertDeathTest, AFailureStopsADebugBuildNamingTheConditionAndItsPlace) {
  EXPECT_DEATH(Guarded(7), "assertion failed: index < 3 at .*test_Debug.cpp:");
}
#endif

}  // namespace
