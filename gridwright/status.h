// status.h -- the compiler's exit statuses and the limits of the grid file
#pragma once

#include <cstdint>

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
  kWordError = 11,    // a dungeon line that starts with an unknown word, or a word without its numbers
  kObjectError = 12,  // a dungeon object on rock, or a second start or exit
  // Never the program's own: a compile in memory that its caller stopped (GridOutput::Stopped).
  kStopped = 13,
  // gridwright --check: the dungeon compiles, but its play is not sound.
  kStrandable = 14,  // the exit can be lost for good by opening doors in some order
  kUnwinnable = 15,  // the exit can never be reached, or there is none
  kUnproven = 16,    // the search stopped before it could settle the play
};

// The largest width or height that a grid file can hold.
constexpr uint32_t kMaxSide = 65535;

}  // namespace gridwright
