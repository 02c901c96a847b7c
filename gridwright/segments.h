// segments.h -- the description's segments as compact records, in the order the description gives them
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace gridwright {

// A segment from (lastX, lastY) to (nextX, nextY): vertical, horizontal, or diagonal at two columns per
// row, its two points different and inside the grid (so each coordinate fits in 16 bits).
struct Segment {
  uint16_t lastX = 0;
  uint16_t lastY = 0;
  uint16_t nextX = 0;
  uint16_t nextY = 0;

  bool IsVertical() const { return lastX == nextX; }
  bool IsHorizontal() const { return lastY == nextY; }
  bool IsDiagonal() const { return !IsVertical() && !IsHorizontal(); }
  uint32_t Top() const { return std::min(lastY, nextY); }
  uint32_t Bottom() const { return std::max(lastY, nextY); }
};

using SegmentList = std::vector<Segment>;

}  // namespace gridwright
