#pragma once
// Amounts as the player reads them: 1 000, 250 000, 2 147 483 647.

#include <string>

class NumberFormat {
 public:
  // Digits grouped by three with a space from 1000 up; smaller and negative values as they are.
  static std::string FormatPrice(int value);
  // The same appended to `out`: no allocation once `out` has room, for labels that count.
  static void AppendPrice(std::string& out, int value);
};
