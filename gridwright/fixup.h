// fixup.h -- turns the raw straights and crossings into the pieces that fit their neighbours
#pragma once

#include <cstdint>

namespace gridwright {

// Fixes the raw row into fixed as if the cells were fixed in place from the left: each cell judged by its
// left neighbour already fixed and its right one raw, by the row above already fixed (above) and the row
// below still raw (below). Rows beyond the grid are all zeros; all four are width bytes.
void fixRow(const uint8_t* row, const uint8_t* above, const uint8_t* below, uint8_t* fixed, uint32_t width);

// The same, one cell at a time, as fixRow does on processors without wide vectors.
void fixRowPlain(const uint8_t* row, const uint8_t* above, const uint8_t* below, uint8_t* fixed, uint32_t width);

}  // namespace gridwright
