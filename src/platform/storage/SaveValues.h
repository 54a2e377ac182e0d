#pragma once
// The value types a save file holds. Grids are row-major tables, such as a [2, n] grid of two
// values per level.

#include <cassert>
#include <concepts>
#include <cstdint>
#include <string>
#include <vector>

// Negative sizes are a programmer error; they make an empty grid in release builds.
inline size_t GridSize(int rows, int cols) {
  assert(rows >= 0 && cols >= 0);
  return rows > 0 && cols > 0 ? static_cast<size_t>(rows) * static_cast<size_t>(cols) : 0;
}

struct IntGrid {
  int rows = 0;
  int cols = 0;
  std::vector<int> values;  // rows * cols, row after row

  IntGrid() = default;
  IntGrid(int rowCount, int colCount)
      : rows(rowCount), cols(colCount), values(GridSize(rowCount, colCount)) {}

  // Loaded grids keep their stored size, which may be smaller than the game expects: check
  // with Contains before At when the indexes come from data.
  bool Contains(int r, int c) const { return r >= 0 && r < rows && c >= 0 && c < cols; }
  int& At(int r, int c) { return values[Index(r, c)]; }
  int At(int r, int c) const { return values[Index(r, c)]; }
  bool operator==(const IntGrid&) const = default;

 private:
  size_t Index(int r, int c) const {
    assert(r >= 0 && r < rows && c >= 0 && c < cols);
    return static_cast<size_t>(r * cols + c);
  }
};

struct BoolGrid {
  int rows = 0;
  int cols = 0;
  std::vector<uint8_t> values;  // 0 or 1, rows * cols, row after row

  BoolGrid() = default;
  BoolGrid(int rowCount, int colCount)
      : rows(rowCount), cols(colCount), values(GridSize(rowCount, colCount)) {}

  bool Contains(int r, int c) const { return r >= 0 && r < rows && c >= 0 && c < cols; }
  uint8_t& At(int r, int c) { return values[Index(r, c)]; }
  bool At(int r, int c) const { return values[Index(r, c)] != 0; }
  bool operator==(const BoolGrid&) const = default;

 private:
  size_t Index(int r, int c) const {
    assert(r >= 0 && r < rows && c >= 0 && c < cols);
    return static_cast<size_t>(r * cols + c);
  }
};

template <typename T>
concept SaveValue = std::same_as<T, int> || std::same_as<T, int64_t> || std::same_as<T, float> ||
    std::same_as<T, bool> || std::same_as<T, std::string> || std::same_as<T, std::vector<int>> ||
    std::same_as<T, IntGrid> || std::same_as<T, BoolGrid>;
