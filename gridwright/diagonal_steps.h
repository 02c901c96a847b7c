// diagonal_steps.h -- the cells of one step of a diagonal, in each direction, as the diagonal pictures lay them
#pragma once

#include <cstdint>

namespace gridwright {

// One cell of a diagonal step: its offset from the step's anchor and the quarter written there.
struct StepCell {
  int dx;
  int dy;
  uint8_t code;
};

// The four cells of one step in their writing order, for each direction of a diagonal.
struct StepDirection {
  int sx;
  int sy;
  StepCell cells[4];
};

// Indexed by (heading left ? 2 : 0) + (heading up ? 1 : 0). The anchor of step k lies 2k columns and k
// rows from the diagonal's start; its first cell is the anchor itself.
constexpr StepDirection kSteps[4] = {
    {+1, +1, {{0, 0, 14}, {+1, 0, 15}, {0, +1, 18}, {+1, +1, 19}}},  // right and down: falling
    {+1, -1, {{0, 0, 16}, {0, -1, 12}, {+1, 0, 17}, {+1, -1, 13}}},  // right and up: rising
    {-1, +1, {{0, 0, 13}, {0, +1, 17}, {-1, 0, 12}, {-1, +1, 16}}},  // left and down: rising
    {-1, -1, {{0, 0, 19}, {-1, 0, 18}, {0, -1, 15}, {-1, -1, 14}}},  // left and up: falling
};

}  // namespace gridwright
