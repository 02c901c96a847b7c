// grid.h -- the compiler's grid of tile codes, row by row, one byte per cell
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace gridwright {

// Exit statuses of the compiler; each error has its own so that scripts can tell them apart.
enum Status : int {
  kOk = 0,
  kCombinationError = 1,
  kUsageError = 2,
  kInputOpenError = 3,
  kOutputOpenError = 4,
  kDimensionsError = 5,
  kDirectionError = 6,
  kOutsideError = 7,
  kSizeError = 8,
  kReadError = 9,
  kWriteError = 10,
};

// The largest width or height that a grid file can hold.
constexpr uint32_t kMaxSide = 65535;

struct Grid {
  uint32_t gridWidth = 0;
  uint32_t gridHeight = 0;
  std::unique_ptr<uint8_t[], decltype(&std::free)> cells{nullptr, &std::free};

  size_t CellCount() const { return size_t(gridWidth) * gridHeight; }
  bool Contains(uint32_t x, uint32_t y) const { return x < gridWidth && y < gridHeight; }

  uint8_t& cellAt(uint32_t x, uint32_t y) {
    assert(x < gridWidth && y < gridHeight);
    return cells[size_t(y) * gridWidth + x];
  }

  // Creates the cells, all 0. Returns false when the memory cannot be had; the grid is then empty.
  bool Allocate(uint32_t width, uint32_t height);
};

}  // namespace gridwright
