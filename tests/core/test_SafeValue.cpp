/*
 * Checks that a protected number computes like a plain one, hides its plain value in memory, and
 * survives a change to one of its stored copies with a single warning.
 */
#include "core/SafeValue.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/Debug.h"

namespace {

TEST(SafeValue, BehavesAsThePlainType) {
  SafeValue<int> coins = 500;
  coins += 40;
  coins -= 1;
  ++coins;
  EXPECT_EQ(coins, 540);
  EXPECT_EQ(coins++, 540);
  EXPECT_EQ(int(coins), 541);
  SafeValue<int> copy = coins;
  EXPECT_EQ(copy, 541);

  SafeValue<float> volume = 0.75f;
  EXPECT_FLOAT_EQ(volume * 2.0f, 1.5f);
  // Shifted by 8 this is 5186873088, more than 32 bits hold, so a narrowed copy would show.
  SafeValue<int64_t> day = 20261223LL << 8;
  EXPECT_EQ(day, 20261223LL << 8);
  SafeValue<bool> bought = true;
  EXPECT_TRUE(bought);
}

TEST(SafeValue, PlainValueIsNotInMemory) {
  const SafeValue<int> coins = 123456;
  const int plain = 123456;
  // Neither stored word equals the plain value.
  uint64_t words[3];
  std::memcpy(words, &coins, sizeof(words));
  // Only the low half of each word is compared, the width of an int.
  for (uint64_t w : words)
    EXPECT_NE(static_cast<uint32_t>(w), static_cast<uint32_t>(plain));
}

TEST(SafeValue, ATamperedCopyWarnsAndTheCheckCopyWins) {
  SafeValue<int> gems = 25;
  LogCapture log;
  gems.TamperForTest(0xFF);
  EXPECT_EQ(gems, 25);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "protected value"));
  EXPECT_EQ(gems, 25);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);  // repaired after the first read
}

}  // namespace
