// fixup.h -- turns the raw straights and crossings into the pieces that fit their neighbours
#pragma once

#include <cstdint>

#include "grid.h"

namespace gridwright {

// Fixes every cell in place, row by row from the top, each row from the left: a cell sees its left and
// upper neighbours as already fixed and its right and lower ones as raw.
void fixGrid(Grid& grid);

}  // namespace gridwright
