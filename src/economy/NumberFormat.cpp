/*
 * Prints the value with snprintf into a stack buffer, then copies it out in space-separated
 * groups.
 */
#include "economy/NumberFormat.h"

#include <cstdio>

std::string NumberFormat::FormatPrice(int value) {
  std::string out;
  AppendPrice(out, value);
  return out;
}

void NumberFormat::AppendPrice(std::string& out, int value) {
  char digits[16];
  const int count = std::snprintf(digits, sizeof digits, "%d", value);
  if (value < 1000) {
    out.append(digits, static_cast<size_t>(count));
    return;
  }
  // The first group takes the odd digits: 1000 starts with one, 250000 with three.
  const int lead = count % 3 == 0 ? 3 : count % 3;
  out.append(digits, static_cast<size_t>(lead));
  for (int i = lead; i < count; i += 3) {
    out += ' ';
    out.append(digits + i, 3);
  }
}
