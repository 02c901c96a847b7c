// raster.h -- draws the description's segments into raw tile codes under the combination rules
#pragma once

#include <cstdint>
#include <string>

#include "grid.h"

namespace gridwright {

// Writes code (0, 1, 2 or 12 to 19) into cell (x, y), combined with what the cell holds. Returns
// kOk, or kCombinationError with its message when a diagonal quarter meets a cell that is not empty.
Status setCell(Grid& grid, uint32_t x, uint32_t y, uint32_t code, std::string& message);

// Draws the segment from (lastX, lastY) to (nextX, nextY): vertical, horizontal, or diagonal at two
// columns per row. Both points lie inside the grid. Returns kOk, kDirectionError or
// kCombinationError, with the message in the last two cases.
Status drawSegment(Grid& grid, uint32_t lastX, uint32_t lastY, uint32_t nextX, uint32_t nextY,
                   std::string& message);

}  // namespace gridwright
