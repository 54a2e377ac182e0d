/*
 * Checks that prices are grouped with spaces from 1000 upwards. Negative numbers stay ungrouped,
 * down to INT_MIN, whose positive counterpart does not fit in an int.
 */
#include "economy/NumberFormat.h"

#include <gtest/gtest.h>

#include <climits>

TEST(NumberFormat, GroupsByThreeFromOneThousand) {
  const struct {
    int value;
    const char* text;
  } cases[] = {{0, "0"},
               {999, "999"},
               {1000, "1 000"},
               {10000, "10 000"},
               {999999, "999 999"},
               {1000000, "1 000 000"},
               {123456789, "123 456 789"},
               {INT_MAX, "2 147 483 647"},
               {-5000, "-5000"},
               {INT_MIN, "-2147483648"}};
  for (const auto& c : cases)
    EXPECT_EQ(NumberFormat::FormatPrice(c.value), c.text) << c.value;
}
