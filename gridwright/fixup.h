// fixup.h -- turns the raw straights and crossings into the pieces that fit their neighbours
#pragma once

#include <cstdint>

#include "grid.h"

namespace gridwright {

// Code of a cell holding a, given its four neighbours (0 for a neighbour outside the grid). Codes 0 and
// 12 to 19 stay as they are.
uint8_t fixCell(uint8_t a, uint8_t left, uint8_t right, uint8_t up, uint8_t down);

// Fixes every cell in place, row by row from the top, each row from the left: a cell sees its left and
// upper neighbours as already fixed and its right and lower ones as raw.
void fixGrid(Grid& grid);

}  // namespace gridwright
