#pragma once
// Checks for numbers read from a save file, which a damaged disk or an edited file can set to
// anything of the right type. Each puts a value outside its range back to a safe one and warns
// naming the file and the key; a value in range passes untouched and quietly.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/storage/SaveValues.h"

namespace saved_numbers_detail {
void WarnFixed(const std::string& file, const char* key, const std::string& held,
               const std::string& range, const std::string& used);
}  // namespace saved_numbers_detail

// A count outside [0, max] is clamped to it.
template <typename Field>
void ClampCount(const std::string& file, const char* key, Field& value, int max) {
  const int held = value;
  if (held >= 0 && held <= max) return;
  const int used = held < 0 ? 0 : max;
  saved_numbers_detail::WarnFixed(file, key, std::to_string(held), "0.." + std::to_string(max),
                                  std::to_string(used));
  value = used;
}

// An index that picks an entry of a table of `count` entries, where values from `lowest` up to
// -1 carry special meanings: outside [lowest, count) it becomes `fallback`.
template <typename Field>
void CheckIndex(const std::string& file, const char* key, Field& value, int lowest, int count,
                int fallback) {
  const int held = value;
  if (held >= lowest && held < count) return;
  saved_numbers_detail::WarnFixed(file, key, std::to_string(held),
                                  std::to_string(lowest) + ".." + std::to_string(count - 1),
                                  std::to_string(fallback));
  value = fallback;
}

// A setting outside [low, high] becomes `fallback`.
void CheckSetting(const std::string& file, const char* key, float& value, float low, float high,
                  float fallback);
// A text that is none of `allowed` becomes `fallback`.
void CheckChoice(const std::string& file, const char* key, std::string& value,
                 const std::vector<std::string>& allowed, const std::string& fallback);

// Every element outside [low, high] is clamped to it; one warning for the key.
void ClampEach(const std::string& file, const char* key, std::vector<int>& values, int low,
               int high);
// A per-entry array of another length than `size` is cut, or padded with `fill`.
void FitLength(const std::string& file, const char* key, std::vector<int>& values, size_t size,
               int fill);
// A grid of another shape than `defaults` takes that shape: what fits of the stored grid is
// kept, the rest comes from `defaults`.
void FitShape(const std::string& file, const char* key, IntGrid& grid, const IntGrid& defaults);
void FitShape(const std::string& file, const char* key, BoolGrid& grid, const BoolGrid& defaults);
