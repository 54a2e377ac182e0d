#include "economy/NumberFormat.h"

std::string NumberFormat::FormatPrice(int value) {
  std::string digits = std::to_string(value);
  if (value < 1000) return digits;
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  const size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  out.append(digits, 0, lead);
  for (size_t i = lead; i < digits.size(); i += 3) {
    out += ' ';
    out.append(digits, i, 3);
  }
  return out;
}
