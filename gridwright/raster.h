// raster.h -- draws the description's segments into raw tile codes under the combination rules
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "grid.h"

namespace gridwright {

// Writes code (0, 1, 2 or 12 to 19) into cell (x, y), combined with what the cell holds. Returns
// kOk, or kCombinationError with its message when a diagonal quarter meets a cell that is not empty.
Status setCell(Grid& grid, uint32_t x, uint32_t y, uint32_t code, std::string& message);

// Draws the description's segments into the grid, one after another.
//
// A vertical passage touches one byte in every row it crosses, so vertical segments are collected and
// drawn together, band of rows by band of rows, while those rows are in the cache. Straight pieces
// combine to the same codes in any order, so only what must see them, a diagonal, and Finish draw them.
class Rasteriser {
 public:
  // With batchVerticals false every segment is drawn at once.
  explicit Rasteriser(Grid& grid, bool batchVerticals = true) : grid(grid), batchVerticals(batchVerticals) {}

  // Draws the segment from (lastX, lastY) to (nextX, nextY): vertical, horizontal, or diagonal at two
  // columns per row. Both points lie inside the grid. Returns kOk, kDirectionError or
  // kCombinationError, with the message in the last two cases.
  Status drawSegment(uint32_t lastX, uint32_t lastY, uint32_t nextX, uint32_t nextY, std::string& message);

  // Draws the vertical segments still waiting; the grid then holds everything drawn so far.
  void Finish();

 private:
  struct VerticalRun {
    uint32_t x;
    uint32_t top;
    uint32_t bottom;
  };

  void drawVertical(const VerticalRun& run);
  void drawPendingVerticals();

  Grid& grid;
  bool batchVerticals;
  std::vector<VerticalRun> pending;
  std::vector<VerticalRun> active;
};

}  // namespace gridwright
