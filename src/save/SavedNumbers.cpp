/*
 * Repairs loaded values that break their limits and reports each repair through WarnFixed, which
 * writes to the log. A value that fits causes no warning. The array and grid repairs keep the
 * usable part and replace the rest.
 */
#include "save/SavedNumbers.h"

#include <algorithm>
#include <sstream>

#include "platform/base/Debug.h"

namespace saved_numbers_detail {

void WarnFixed(const std::string& file, const char* key, const std::string& held,
               const std::string& range, const std::string& used) {
  Debug::LogWarning(file, ": key \"", key, "\" holds ", held, ", outside ", range, "; using ",
                    used);
}

}  // namespace saved_numbers_detail

namespace {

using saved_numbers_detail::WarnFixed;

std::string Shape(int rows, int cols) {
  return std::to_string(rows) + " x " + std::to_string(cols);
}

// Works on a copy of the defaults and overwrites the overlap, so cells the stored grid lacks
// already hold their default. A stored 3 x 2 grid fitted to 2 x 4 keeps its first two rows and
// takes columns 2 and 3 from the defaults.
template <typename Grid>
void FitGrid(const std::string& file, const char* key, Grid& grid, const Grid& defaults) {
  if (grid.rows == defaults.rows && grid.cols == defaults.cols) return;
  WarnFixed(file, key, "a grid of " + Shape(grid.rows, grid.cols),
            "the " + Shape(defaults.rows, defaults.cols) + " grid",
            "what fits, and defaults for the rest");
  Grid fitted = defaults;
  for (int r = 0; r < std::min(grid.rows, fitted.rows); ++r) {
    for (int c = 0; c < std::min(grid.cols, fitted.cols); ++c)
      fitted.At(r, c) = grid.At(r, c);
  }
  grid = std::move(fitted);
}

}  // namespace

void CheckSetting(const std::string& file, const char* key, float& value, float low, float high,
                  float fallback) {
  // Asking whether the value is inside, not outside, also catches NaN: both comparisons are false
  // for it, so it takes the fallback.
  if (value >= low && value <= high) return;
  // Streams print 0.5 as 0.5, where std::to_string would give 0.500000.
  std::ostringstream held, range, used;
  held << value;
  range << low << ".." << high;
  used << fallback;
  WarnFixed(file, key, held.str(), range.str(), used.str());
  value = fallback;
}

void CheckChoice(const std::string& file, const char* key, std::string& value,
                 const std::vector<std::string>& allowed, const std::string& fallback) {
  if (std::find(allowed.begin(), allowed.end(), value) != allowed.end()) return;
  WarnFixed(file, key, "\"" + value + "\"", "the known values", "\"" + fallback + "\"");
  value = fallback;
}

// With bounds 0 and 5, {-5, 3, 9} becomes {0, 3, 5} and the one warning speaks of 2 values.
void ClampEach(const std::string& file, const char* key, std::vector<int>& values, int low,
               int high) {
  int outside = 0;
  for (int& value : values) {
    if (value >= low && value <= high) continue;
    value = std::clamp(value, low, high);
    ++outside;
  }
  if (outside > 0) {
    WarnFixed(file, key, std::to_string(outside) + " values",
              std::to_string(low) + ".." + std::to_string(high), "the nearest bound");
  }
}

void FitLength(const std::string& file, const char* key, std::vector<int>& values, size_t size,
               int fill) {
  if (values.size() == size) return;
  WarnFixed(file, key, std::to_string(values.size()) + " entries",
            "the " + std::to_string(size) + " entries kept",
            "what fits, padded with " + std::to_string(fill));
  // With size 4 and fill -1, {7, 8} becomes {7, 8, -1, -1}; with size 1 it becomes {7}.
  values.resize(size, fill);
}

void FitShape(const std::string& file, const char* key, IntGrid& grid, const IntGrid& defaults) {
  FitGrid(file, key, grid, defaults);
}

void FitShape(const std::string& file, const char* key, BoolGrid& grid, const BoolGrid& defaults) {
  FitGrid(file, key, grid, defaults);
}
